/*
 * Implements the Chart facade. Each setter converts its UTF-8 or QString text to Windows-1251
 * bytes and writes it into the owned TGraphState's series list, captions, axis labels or
 * environment settings, switching the matching show flag on or off as it goes. The QString
 * overloads encode to UTF-8 and forward to the string_view overloads, so conversion and checks
 * happen in one place. Series looks are reached by name through StyleOf, which maps a series to
 * its slot in the environment's style table. Picture activates, resizes and redraws the state on
 * every call before returning its metafile, and SavePicture resolves the file kind before drawing.
 */
#include "gui/chart/kestrom_chart.h"

#include "core/errors.h"
#include "core/text/cp1251.h"

#include <QByteArray>

#include <algorithm>

namespace KestromCharts {

// Red goes into the low byte, green into the next and blue into the third, with the top byte zero;
// QColor(255, 128, 0) gives 0x000080FF. The colour is converted to RGB first, whatever its spec,
// and alpha is dropped.
std::uint32_t ColorRef(const QColor& Color) {
    const QColor Rgb = Color.toRgb();
    return static_cast<std::uint32_t>(Rgb.red()) | static_cast<std::uint32_t>(Rgb.green()) << 8 |
           static_cast<std::uint32_t>(Rgb.blue()) << 16;
}

// FMetrics is declared before FState, so it is already constructed when the state receives it;
// swapping those two members would hand TGraphState a metrics object not yet built.
Chart::Chart() : FState(std::make_unique<kestrom::TGraphState>(FMetrics)) {}

Chart::~Chart() = default;

void Chart::AddSeries(std::string_view NameUtf8, std::span<const double> X,
                      std::span<const double> Y) {
    // The length check comes first, so a mismatch leaves no half-filled series behind.
    if (X.size() != Y.size())
        throw kestrom::Exception("X and Y of a series must have as many values");
    // The style index is the new series' 1-based position counted over all series, including any
    // added through State(): the first series gets style 1 and the hundredth gets 100. It is
    // checked before AddNew, so a rejected call adds nothing.
    const int Style = FState->Funcs.Count() + 1;
    if (!kestrom::TFuncStyles::ValidIndex(Style))
        throw kestrom::Exception("a chart has at most 100 series");
    kestrom::TFuncForGraph& Series = *FState->Funcs.AddNew();
    // Stored as Windows-1251 bytes; StyleOf converts its argument the same way, so the lookup
    // compares like with like.
    Series.Name = kestrom::text::Utf8ToCp1251(NameUtf8);
    Series.StyleIndex = Style;
    for (std::size_t i = 0; i < X.size(); ++i)
        Series.AddPoint(X[i], Y[i]);
    // Only the markers are switched off; the line style is left as the environment's style slot
    // already has it.
    FState->Environment.FuncStyles[Style].PointStyle = kestrom::pstNone;
}

void Chart::AddSeries(const QString& Name, std::span<const double> X, std::span<const double> Y) {
    const QByteArray Utf8 = Name.toUtf8();
    // Utf8 must outlive the forwarded call, because the string_view points into its buffer.
    AddSeries(std::string_view(Utf8.constData(), Utf8.size()), X, Y);
}

void Chart::SetTitle(std::string_view Utf8) {
    FState->Captions[kestrom::kCaptionTop1] = kestrom::text::Utf8ToCp1251(Utf8);
    // The converted text is stored even when empty; an empty text only switches its caption slot
    // off.
    FState->Environment.ShowCaptions[kestrom::kCaptionTop1] = Utf8.empty() ? 0 : 1;
}

void Chart::SetTitle(const QString& Text) {
    const QByteArray Utf8 = Text.toUtf8();
    SetTitle(std::string_view(Utf8.constData(), Utf8.size()));
}

void Chart::SetAxisTitles(std::string_view XUtf8, std::string_view YUtf8) {
    FState->Captions[kestrom::kCaptionBottom1] = kestrom::text::Utf8ToCp1251(XUtf8);
    // Each axis caption is shown or hidden by its own text, so one empty title does not hide the
    // other.
    FState->Environment.ShowCaptions[kestrom::kCaptionBottom1] = XUtf8.empty() ? 0 : 1;
    FState->Captions[kestrom::kCaptionLeft] = kestrom::text::Utf8ToCp1251(YUtf8);
    FState->Environment.ShowCaptions[kestrom::kCaptionLeft] = YUtf8.empty() ? 0 : 1;
}

void Chart::SetAxisTitles(const QString& X, const QString& Y) {
    const QByteArray XUtf8 = X.toUtf8(), YUtf8 = Y.toUtf8();
    SetAxisTitles(std::string_view(XUtf8.constData(), XUtf8.size()),
                  std::string_view(YUtf8.constData(), YUtf8.size()));
}

void Chart::AddLabelX(double Value, std::string_view Utf8) {
    FState->LegendsX.Add(kestrom::text::Utf8ToCp1251(Utf8), Value);
    // Any label switches on both the marks and their labels for this axis; nothing in this file
    // switches them off again.
    FState->Environment.ShowMarksX = 1;
    FState->Environment.LabelMarksX = 1;
}

void Chart::AddLabelX(double Value, const QString& Text) {
    const QByteArray Utf8 = Text.toUtf8();
    AddLabelX(Value, std::string_view(Utf8.constData(), Utf8.size()));
}

void Chart::AddLabelY(double Value, std::string_view Utf8) {
    FState->LegendsY.Add(kestrom::text::Utf8ToCp1251(Utf8), Value);
    FState->Environment.ShowMarksY = 1;
    FState->Environment.LabelMarksY = 1;
}

void Chart::AddLabelY(double Value, const QString& Text) {
    const QByteArray Utf8 = Text.toUtf8();
    AddLabelY(Value, std::string_view(Utf8.constData(), Utf8.size()));
}

void Chart::SetRangeX(double Min, double Max) {
    // Auto scaling is switched off so the given bounds take effect; Min and Max are passed on as
    // given, with no order check here.
    FState->Environment.AutoScaleX = 0;
    FState->Environment.RangeMinX.Set(Min);
    FState->Environment.RangeMaxX.Set(Max);
}

void Chart::SetRangeY(double Min, double Max) {
    FState->Environment.AutoScaleY = 0;
    FState->Environment.RangeMinY.Set(Min);
    FState->Environment.RangeMaxY.Set(Max);
}

kestrom::TFuncStyle& Chart::StyleOf(std::string_view NameUtf8) {
    // The name is converted once and compared with the stored bytes. Series are visited from
    // Items(1) to Items(Count) and the first match wins, so with duplicate names only the earliest
    // series' style is returned.
    const std::string Name = kestrom::text::Utf8ToCp1251(NameUtf8);
    for (int i = 1; i <= FState->Funcs.Count(); ++i) {
        const kestrom::TFuncForGraph& Series = *FState->Funcs.Items(i);
        if (Series.Name == Name)
            return FState->Environment.FuncStyles[Series.StyleIndex];
    }
    throw kestrom::Exception("no series is named '" + std::string(NameUtf8) + "'");
}

void Chart::SetSeriesKind(std::string_view NameUtf8, SeriesKind Kind) {
    kestrom::TFuncStyle& Style = StyleOf(NameUtf8);
    // Every kind sets both the line and the point style, so a later kind fully replaces an earlier
    // one; a value outside the four cases changes nothing.
    switch (Kind) {
    case SeriesKind::Line:
        Style.LineStyle = kestrom::pseSolid;
        Style.PointStyle = kestrom::pstNone;
        break;
    case SeriesKind::LineWithMarkers:
        Style.LineStyle = kestrom::pseSolid;
        Style.PointStyle = kestrom::pstCircle;
        break;
    case SeriesKind::Markers:
        Style.LineStyle = kestrom::pseClear;
        Style.PointStyle = kestrom::pstCircle;
        break;
    case SeriesKind::Columns:
        Style.LineStyle = kestrom::pseSolid;
        Style.PointStyle = kestrom::pstColumns;
        break;
    }
}

void Chart::SetSeriesColor(std::string_view NameUtf8, const QColor& Color) {
    kestrom::TFuncStyle& Style = StyleOf(NameUtf8);
    // The line and the markers get the same colour.
    Style.LineColor = ColorRef(Color);
    Style.PointColor = ColorRef(Color);
}

void Chart::SetSeriesWidth(std::string_view NameUtf8, int Pixels) {
    // Widths are clamped to 1 .. 5 before the cast, so 0 becomes 1, 8 becomes 5, and the uint8_t
    // never wraps.
    StyleOf(NameUtf8).LineWidth = static_cast<std::uint8_t>(std::clamp(Pixels, 1, 5));
}

const kestrom::TMetafile& Chart::Picture(int Width, int Height) {
    // The state is activated, resized and redrawn on every call, so the picture reflects the
    // settings at the time of the call. The returned metafile belongs to the state, not to the
    // caller.
    FState->SetActive(true);
    FState->ControlResize(Width, Height);
    FState->Redraw();
    return FState->Metafile();
}

void Chart::SavePicture(const std::filesystem::path& FileName, int Width, int Height) {
    // The extension is checked before drawing, so a bad file name costs no redraw.
    const std::optional<kestrom::TPictureKind> Kind = kestrom::PictureKindOf(FileName);
    if (!Kind)
        throw kestrom::Exception("a picture file ends in .png, .svg or .pdf: " + FileName.string());
    kestrom::SavePictureFile(Picture(Width, Height), FileName, *Kind);
}

} // namespace KestromCharts
