/*
 * Builds one radio button per item in a margin-free column and registers each in a QButtonGroup
 * with its position as the id. Because of that, the group's ids are the item indices that
 * ItemIndex, SetItemIndex and Button read and write.
 */
#include "gui/dialogs/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrom {

TRadioGroup::TRadioGroup(const QStringList& Items, QWidget* Parent) : QWidget(Parent) {
    FGroup = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < Items.size(); ++i) {
        auto* button = new QRadioButton(Items[i], this);
        FGroup->addButton(button, i);
        layout->addWidget(button);
    }
    // Checked before the connect below, so building the widget emits no ItemIndexChanged.
    if (!Items.isEmpty())
        FGroup->button(0)->setChecked(true);
    // An exclusive group reports each change twice, the old button unchecked and the new one
    // checked; keeping only Checked emits once per change.
    connect(FGroup, &QButtonGroup::idToggled, this, [this](int Id, bool Checked) {
        if (Checked)
            emit ItemIndexChanged(Id);
    });
}

int TRadioGroup::Count() const {
    return static_cast<int>(FGroup->buttons().size());
}

int TRadioGroup::ItemIndex() const {
    return FGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int Index) {
    if (QAbstractButton* button = FGroup->button(Index))
        button->setChecked(true);
}

QRadioButton* TRadioGroup::Button(int Index) const {
    return qobject_cast<QRadioButton*>(FGroup->button(Index));
}

} // namespace kestrom
