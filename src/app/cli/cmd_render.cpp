// kestrom-cli render and export: a saved chart file drawn into a picture, or its points written
// as the text export, without a window.
#include "app/cli/chart_extras.h"
#include "app/cli/commands.h"
#include "app/cli/distinct_outputs.h"
#include "app/cli/output_files.h"
#include "app/cli/picture_output.h"
#include "core/chart/chart_file.h"
#include "core/chart/graph_state.h"
#include "core/files/options_file.h"

#include <ostream>
#include <string_view>

namespace kestrom::cli {

namespace {

// Measures nothing: for a chart that is read and never drawn.
class TNoTextMetrics final : public TTextMetrics {
public:
    std::int32_t TextWidth(const TFontRec&, std::string_view) const override { return 0; }
    std::int32_t TextHeight(const TFontRec&, std::string_view) const override { return 0; }
};

// The fields are separated by semicolons and blanks, and a number's text is made of digits, signs
// and an exponent "E" (read back as "e" too): none of them can be the decimal point, nor can a
// control character or a byte outside ASCII.
bool IsDecimalSeparator(char C) {
    const auto U = static_cast<unsigned char>(C);
    return U > 0x20 && U < 0x7F &&
           std::string_view("0123456789eE+-;").find(C) == std::string_view::npos;
}

std::string ChartArgument(const TParsedOptions& Options) {
    if (Options.Argument().empty())
        throw EUsage("name the chart file to read");
    return Options.Argument();
}

int RunRender(const TParsedOptions& Options, std::ostream& Out) {
    const std::string ChartFile = ChartArgument(Options);
    const TPictureTarget Picture = PictureTargetOf(Options);
    int Width = 936, Height = 515;
    if (Options.Has("size"))
        ParseSize(Options.Text("size", ""), Width, Height);
    const std::string OptionsFile = Options.Text("options", "");
    const TChartExtras Extras = ChartExtrasOf(Options);
    const std::string SavedChart = Options.Text("save-chart", "");
    CheckDistinctOutputs({Picture.FileName, SavedChart});

    const std::unique_ptr<TPictureMaker> Pictures = StartPictureMaker();
    TGraphState Graph(Pictures->Metrics());
    ReadNamed(ChartFile, [&] { WarnNamed(ChartFile, Graph.LoadChartFromFile(ChartFile)); });
    if (!OptionsFile.empty())
        ReadNamed(OptionsFile, [&] {
            WarnNamed(OptionsFile,
                      LoadOptionsFile(OptionsFile, Graph.Environment, Graph.Extension));
        });
    ApplyChartExtras(Extras, Graph);
    Graph.SetActive(true);
    Graph.ControlResize(Width, Height);
    Graph.Redraw();
    // The picture is made before anything is written, the chart file streams from the series
    // as it is written: all or none still, and no image of the chart file in memory.
    TOutputFiles Files;
    Files.Add(Picture.FileName,
              PictureBytes(*Pictures, Graph.Metafile(), Picture.Kind, Picture.Layout));
    if (!SavedChart.empty())
        Files.AddStreamed(SavedChart, [&Graph](const TOutputFiles::TPieceWriter& Write) {
            WriteChartPieces(Graph.DrawParams(), Write);
        });
    Files.Commit(Out);
    return ExitOk;
}

int RunExport(const TParsedOptions& Options, std::ostream& Out) {
    const std::string ChartFile = ChartArgument(Options);
    const std::string OutName = Options.Text("out", "");
    if (OutName.empty())
        throw EUsage("option '--out' needs a file name");
    const std::string Sep = Options.Text("separator", ".");
    if (Sep.size() != 1 || !IsDecimalSeparator(Sep[0]))
        throw EUsage(
            "option '--separator': the decimal separator must be one character such as '.' or ','");
    text::TTextEncoding Encoding = text::TTextEncoding::Cp1251;
    if (!text::ParseTextEncoding(Options.Text("encoding", "cp1251"), Encoding))
        throw EUsage("option '--encoding': the encoding must be 'cp1251' or 'utf-8'");

    // Reading a chart file needs no fonts (and no Qt); the state only measures when it draws.
    const TNoTextMetrics Metrics;
    TGraphState Graph(Metrics);
    ReadNamed(ChartFile, [&] { WarnNamed(ChartFile, Graph.LoadChartFromFile(ChartFile)); });
    // The text goes out a piece at a time as it is made: memory beyond the chart stays small.
    TOutputFiles Files;
    const char Separator = Sep[0];
    Files.AddStreamed(OutName,
                      [&Graph, Separator, Encoding](const TOutputFiles::TPieceWriter& Write) {
                          WriteDataTextPieces(Graph.Funcs, Separator, Write, Encoding);
                      });
    Files.Commit(Out);
    return ExitOk;
}

} // namespace

TCommand RenderCommand() {
    TCommand C;
    C.Name = "render";
    C.Summary = "draw a chart file into a PNG, SVG or PDF file";
    C.Argument = "CHART.ctg";
    C.Options = {
        PictureOutSpec(),
        {"size", "WxH", "picture size in pixels (default 936x515)"},
        {"options", "FILE.ogr", "take the chart's settings from an options file after loading"},
    };
    for (TOptionSpec& O : ChartExtrasSpecs())
        C.Options.push_back(std::move(O));
    C.Options.push_back({"save-chart", "FILE.ctg",
                         "also save the chart, with its labels and captions, as a chart file"});
    C.Options.push_back(PictureFormatSpec());
    for (TOptionSpec& O : PictureLayoutSpecs())
        C.Options.push_back(std::move(O));
    C.Run = RunRender;
    return C;
}

TCommand ExportCommand() {
    TCommand C;
    C.Name = "export";
    C.Summary = "write the points of a chart file as semicolon-separated text";
    C.Argument = "CHART.ctg";
    C.Options = {
        {"out", "FILE.txt", "the text file to create or overwrite, - for standard output", true},
        {"separator", "C", "decimal separator of the numbers (default '.')"},
        {"encoding", "NAME", "cp1251 (default) or utf-8: the encoding of the series names"},
    };
    C.Run = RunExport;
    return C;
}

} // namespace kestrom::cli
