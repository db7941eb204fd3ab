#pragma once
// TRadioGroup: a column of radio buttons of which exactly one is checked, read and set by its item
// index, as the settings dialogs use them for a choice of a few named items. It only holds the
// choice; what the items mean is its owner's.
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

namespace kestrom {

class TRadioGroup : public QWidget {
    Q_OBJECT
public:
    // One radio button per item, top to bottom; the first one checked.
    TRadioGroup(const QStringList& Items, QWidget* Parent = nullptr);

    int Count() const;
    // The checked item, 0-based.
    int ItemIndex() const;
    // Checks item Index; an index with no item changes nothing.
    void SetItemIndex(int Index);
    QRadioButton* Button(int Index) const;

signals:
    // The checked item changed, by the user or by SetItemIndex.
    void ItemIndexChanged(int Index);

private:
    QButtonGroup* FGroup = nullptr;
};

} // namespace kestrom
