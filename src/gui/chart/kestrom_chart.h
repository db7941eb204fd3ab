#pragma once
/// @file
/// KestromCharts::Chart: one chart in a few calls, for a program that only wants to show or save
/// a picture of its data. It rests on kestrom::TGraphState, the chart without a window, so it
/// works headless; its State() is there for everything the few calls do not cover, and a
/// kestrom::TGraphSimple widget draws the same settings and series the same way. Texts are taken
/// as UTF-8 or QString and colours as QColor; the chart keeps them as Windows-1251 bytes and
/// 0x00BBGGRR numbers, as its files do. It is not a widget and knows no mouse.
#include "core/chart/graph_state.h"
#include "gui/paint/picture_file.h"
#include "gui/paint/qt_text_metrics.h"

#include <QColor>
#include <QString>

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

namespace KestromCharts {

/// How a series is drawn.
enum class SeriesKind {
    Line,            ///< a line through the points
    LineWithMarkers, ///< a line with a round marker at every point
    Markers,         ///< round markers alone
    Columns,         ///< a column from the X axis to every point
};

/// A chart of named series with its titles and ranges, drawn without a window. Needs a
/// QGuiApplication (Qt measures and draws the texts), for example on the offscreen platform.
class Chart {
public:
    Chart();
    ~Chart();
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    /// Adds a series of the points (X[i], Y[i]) under a name (UTF-8), drawn as a line in the next
    /// of the settings' 100 series styles. Throws kestrom::Exception when X and Y differ in
    /// length or the styles are used up.
    void AddSeries(std::string_view NameUtf8, std::span<const double> X, std::span<const double> Y);
    void AddSeries(const QString& Name, std::span<const double> X, std::span<const double> Y);
    void AddSeries(const char* NameUtf8, std::span<const double> X, std::span<const double> Y) {
        AddSeries(std::string_view(NameUtf8), X, Y);
    }

    /// The title above the plot and the captions of the axes (UTF-8 or QString); an empty text
    /// hides its caption.
    void SetTitle(std::string_view Utf8);
    void SetTitle(const QString& Text);
    void SetTitle(const char* Utf8) { SetTitle(std::string_view(Utf8)); }
    void SetAxisTitles(std::string_view XUtf8, std::string_view YUtf8);
    void SetAxisTitles(const QString& X, const QString& Y);
    void SetAxisTitles(const char* XUtf8, const char* YUtf8) {
        SetAxisTitles(std::string_view(XUtf8), std::string_view(YUtf8));
    }

    /// A text (UTF-8 or QString) at a value of the X or the Y axis; an axis with labels shows
    /// them in place of its numbers.
    void AddLabelX(double Value, std::string_view Utf8);
    void AddLabelX(double Value, const QString& Text);
    void AddLabelX(double Value, const char* Utf8) { AddLabelX(Value, std::string_view(Utf8)); }
    void AddLabelY(double Value, std::string_view Utf8);
    void AddLabelY(double Value, const QString& Text);
    void AddLabelY(double Value, const char* Utf8) { AddLabelY(Value, std::string_view(Utf8)); }

    /// Fixed axis ranges instead of ranges from the data.
    void SetRangeX(double Min, double Max);
    void SetRangeY(double Min, double Max);

    /// The looks of the series of that name (UTF-8); throws kestrom::Exception for a name that
    /// no series has.
    void SetSeriesKind(std::string_view NameUtf8, SeriesKind Kind);
    void SetSeriesColor(std::string_view NameUtf8, const QColor& Color);
    void SetSeriesWidth(std::string_view NameUtf8, int Pixels);

    /// The chart drawn at Width x Height pixels: its display list, and as a file (PNG, SVG or PDF
    /// by the name's extension). SavePicture throws kestrom::Exception for another extension and
    /// kestrom::EInOutError when the file cannot be written.
    const kestrom::TMetafile& Picture(int Width, int Height);
    void SavePicture(const std::filesystem::path& FileName, int Width, int Height);

    /// The chart's state: settings, series, labels and captions in the library's own terms.
    kestrom::TGraphState& State() { return *FState; }

private:
    kestrom::TFuncStyle& StyleOf(std::string_view NameUtf8);

    kestrom::TQtTextMetrics FMetrics;
    std::unique_ptr<kestrom::TGraphState> FState;
};

/// A colour as the chart's settings keep it (0x00BBGGRR).
std::uint32_t ColorRef(const QColor& Color);

} // namespace KestromCharts
