#pragma once
// TPictureComboBox: a drop-down list whose items are pictures instead of texts, both in the list
// and in the closed box. A subclass says what picture an item has and how tall list items are;
// this class only shows them, framing the item under the pointer or selected in the highlight
// colour, since the picture covers the whole item.
#include <QComboBox>
#include <QImage>

namespace kestrom {

class TPictureComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TPictureComboBox(QWidget* Parent = nullptr);

    // The picture of item Index in a rectangle of Width x Height pixels.
    virtual QImage ItemImage(int Index, int Width, int Height) const = 0;
    // Height of an item in the list, in pixels.
    virtual int ListItemHeight() const = 0;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

} // namespace kestrom
