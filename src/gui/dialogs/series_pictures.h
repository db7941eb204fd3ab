#pragma once
// The series samples of the series page and the series style dialog as images, recorded through
// the canvas by the core's series_samples and replayed like the chart, and TPointStyleBox, the
// drop-down list of the twelve marker kinds drawn in the colours and sizes of the style being
// edited. Pictures only; the dialogs decide what they show.
#include "core/render/graph_environment.h"
#include "gui/controls/picture_combo_box.h"

#include <QImage>
#include <QString>

namespace kestrom {

// The list item's sample of Style: Width x Height, white, the line and marker of an item
// ItemHeight tall (DrawFuncListSample).
QImage FuncListSampleImage(const TFuncStyle& Style, int Width, int Height, int ItemHeight);

// The sample picture of Style, Width x Height (DrawFuncSample).
QImage FuncSampleImage(const TFuncStyle& Style, int Width, int Height);

// The text of a marker-kind item: "Нет" for kind 0, "Столб." for the columns, none otherwise.
QString PointStyleItemText(int Kind);

// Marker kind Kind drawn in Style's colours and sizes, centred in Width x Height, with its text in
// black centred at the top.
QImage PointStyleItemImage(const TFuncStyle& Style, int Kind, int Width, int Height,
                           const QFont& Font);

class TPointStyleBox : public TPictureComboBox {
    Q_OBJECT
public:
    // Twelve items, marker kinds 0 .. 11, the first selected.
    explicit TPointStyleBox(QWidget* Parent = nullptr);

    // The colours and sizes the items are drawn with; repaints the box and its list.
    void SetSampleStyle(const TFuncStyle& Style);
    const TFuncStyle& SampleStyle() const { return FStyle; }
    // Height of an item in the list: room for the largest marker and for the font.
    int ItemHeight() const;

    QImage ItemImage(int Index, int Width, int Height) const override;
    int ListItemHeight() const override { return ItemHeight(); }

private:
    TFuncStyle FStyle;
};

} // namespace kestrom
