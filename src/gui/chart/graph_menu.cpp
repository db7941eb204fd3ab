/*
 * Builds the chart image's pop-up menu as a set of QActions and refreshes them from a TGraphState
 * before each showing, without carrying out any command itself. Adapt sets captions, visibility,
 * check marks and enabled states from the chart. It then rebuilds the series sub-menu with one
 * checkable item per series, each tagged with its series number. A chosen series item is passed on
 * through SeriesItemTriggered as the action itself, so the owner reads the series from it with
 * SeriesTag.
 */
#include "gui/chart/graph_menu.h"

#include "core/chart/graph_state.h"
#include "gui/paint/qt_fonts.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QVariant>

namespace kestrom {

namespace {

// The property holding a series item's tag.
constexpr const char* kSeriesTag = "kestromSeriesTag";

} // namespace

TGraphMenu::TGraphMenu(QWidget* Parent) : QObject(Parent) {
    // The menu is a child of Parent, so it is deleted with Parent and the default destructor has
    // nothing to free.
    FMenu = new QMenu(Parent);
    FMenu->setProperty("helpContext", GraphMenuHelpContext);
    miSettings = FMenu->addAction(QStringLiteral("Настройки..."));
    miSaveData = FMenu->addAction(QStringLiteral("Сохранить данные..."));
    miSaveChart = FMenu->addAction(QStringLiteral("Сохранить график..."));
    miLoadChart = FMenu->addAction(QStringLiteral("Загрузить график..."));
    miCopy = FMenu->addAction(QStringLiteral("Копировать"));
    miLegends = FMenu->addAction(QStringLiteral("Показ легенд"));
    FFuncsMenu = FMenu->addMenu(QStringLiteral("Показать ф-ции"));
    // The sub-menu's own entry in the main menu, kept so Adapt can hide the whole sub-menu.
    miFuncs = FFuncsMenu->menuAction();
    miZoom = FMenu->addAction(QStringLiteral("Увеличение..."));
    miAutoscale = FMenu->addAction(QStringLiteral("Автомасштаб"));
    miLogY = FMenu->addAction(QStringLiteral("Логарифмическая шкала"));
    miLogY->setCheckable(true);
    FMenu->addSeparator();
    miBack = FMenu->addAction(QStringLiteral("Назад"));
    miForward = FMenu->addAction(QStringLiteral("Вперёд"));
    miSavePicture = FMenu->addAction(QStringLiteral("Сохранить изображение..."));
    miPrint = FMenu->addAction(QStringLiteral("Печать..."));
    // Shown beside the commands; the chart's image carries out the same keys.
    miBack->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)});
    miForward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    // With the widget context the keys fire only while the menu itself has focus, so they are
    // shown here without firing these actions for keys pressed on the chart.
    for (QAction* item : {miBack, miForward})
        item->setShortcutContext(Qt::WidgetShortcut);
}

TGraphMenu::~TGraphMenu() = default;

void TGraphMenu::Adapt(const TGraphState& Chart) {
    const TGraphEnvironment& env = Chart.Environment;
    miLegends->setText(env.ShowLegends ? QStringLiteral("Скрыть легенды")
                                       : QStringLiteral("Показать легенды"));
    miZoom->setVisible(!Chart.ZoomMode());
    // Hidden only when both axes already autoscale; with X automatic and Y fixed it stays visible.
    miAutoscale->setVisible(!(env.AutoScaleX && env.AutoScaleY));
    miLogY->setChecked(Chart.Extension.AxisY.Log);
    miBack->setEnabled(Chart.CanGoBack());
    miForward->setEnabled(Chart.CanGoForward());
    BuildSeriesMenu(Chart);
}

int TGraphMenu::SeriesTag(const QObject* Item) {
    // Null or an object without the property gives 0. Tags start at 1, so 0 never names a series.
    if (!Item)
        return 0;
    const QVariant tag = Item->property(kSeriesTag);
    return tag.isValid() ? tag.toInt() : 0;
}

void TGraphMenu::BuildSeriesMenu(const TGraphState& Chart) {
    // clear() deletes the items the sub-menu owns.
    FFuncsMenu->clear();
    const TListFuncs& funcs = Chart.Funcs;
    // With no series the sub-menu entry is hidden, not left empty.
    miFuncs->setVisible(funcs.Count() > 0);
    // Series are counted from 1, so i runs over 1..Count and is used directly as the tag.
    for (int i = 1; i <= funcs.Count(); ++i) {
        const TFuncForGraph* series = funcs.Items(i);
        // An ampersand in a name is text, not a mnemonic.
        QString caption = Cp1251ToQString(series->Name);
        // For example, "A&B" becomes "A&&B", which the menu shows as "A&B".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = FFuncsMenu->addAction(caption);
        item->setCheckable(true);
        item->setChecked(series->Visible());
        item->setProperty(kSeriesTag, i);
        // The lambda passes the action itself, and is disconnected when the next clear() deletes
        // the item.
        connect(item, &QAction::triggered, this, [this, item] { emit SeriesItemTriggered(item); });
    }
}

} // namespace kestrom
