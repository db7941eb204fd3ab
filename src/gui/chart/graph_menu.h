#pragma once
// TGraphMenu: the chart image's pop-up menu: its nine items in menu order, then, after a
// separator, the zoom history's "Назад" and "Вперёд", the picture export and printing. It builds
// them with their captions and adapts them each time the menu opens (Adapt): the legend command's
// caption, the zoom and autoscale commands shown only when they can do something, the history
// commands enabled only when there is a step to go to, and the series sub-menu rebuilt with one
// checkable item per series (tag = the series' 1-based number). It does not carry out any command:
// the chart connects the items to its own handlers, and its own keys do what the keys shown next to
// the history commands say.
#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace kestrom {

class TGraphState;

// Help topic of the menu; no help file belongs to the program, the number is only carried.
inline constexpr int GraphMenuHelpContext = 5035;

class TGraphMenu : public QObject {
    Q_OBJECT
public:
    // The menu is a child of Parent (the image it belongs to).
    explicit TGraphMenu(QWidget* Parent);
    ~TGraphMenu() override;

    QMenu* Menu() const { return FMenu; }
    // The sub-menu of item 7; its items are rebuilt by Adapt.
    QMenu* FuncsMenu() const { return FFuncsMenu; }

    // Before the menu shows: captions, visibility and the series sub-menu from the chart.
    void Adapt(const TGraphState& Chart);

    // The tag of a series item: its series' 1-based number; 0 for any other object.
    static int SeriesTag(const QObject* Item);

    // The nine items, in menu order.
    QAction* miSettings = nullptr;  // "Настройки..."
    QAction* miSaveData = nullptr;  // "Сохранить данные..."
    QAction* miSaveChart = nullptr; // "Сохранить график..."
    QAction* miLoadChart = nullptr; // "Загрузить график..."
    QAction* miCopy = nullptr;      // "Копировать"
    QAction* miLegends = nullptr; // "Показ легенд", then "Скрыть легенды" / "Показать легенды"
    QAction* miFuncs = nullptr;     // "Показать ф-ции", opens FuncsMenu()
    QAction* miZoom = nullptr;      // "Увеличение..."
    QAction* miAutoscale = nullptr; // "Автомасштаб"
    QAction* miLogY = nullptr; // "Логарифмическая шкала", checked while the Y axis is one
    // After the separator.
    QAction* miBack = nullptr;        // "Назад"
    QAction* miForward = nullptr;     // "Вперёд"
    QAction* miSavePicture = nullptr; // "Сохранить изображение..."
    QAction* miPrint = nullptr;       // "Печать..."

signals:
    // A series item was chosen; Item is the action, its tag says which series.
    void SeriesItemTriggered(QObject* Item);

private:
    void BuildSeriesMenu(const TGraphState& Chart);

    QMenu* FMenu = nullptr;
    QMenu* FFuncsMenu = nullptr;
};

} // namespace kestrom
