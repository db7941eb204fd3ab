/*
 * Turns the chart options of the command line into changes to a TGraphState. ChartExtrasOf only
 * copies the option values into a TChartExtras. ApplyChartExtras then reads the label and captions
 * files, each through ReadNamed so that a failure carries the file's name, and sets the axes, the
 * right-axis styles, the labels and the captions on the graph. The --right-axis numbers are
 * checked only there, against the series the graph holds at that moment, so the chart must already
 * be loaded or calculated.
 */
#include "app/cli/chart_extras.h"

#include "core/chart/graph_state.h"
#include "core/files/captions_file.h"
#include "core/files/label_file.h"
#include "core/text/cp1251.h"

#include <charconv>
#include <functional>
#include <iostream>
#include <optional>

namespace kestrom::cli {

// The clauses are tried in order, so an EInOutError is rethrown unchanged before the
// std::exception clause could put the name in front a second time. Anything not derived from
// std::exception passes through untouched.
void ReadNamed(const std::string& FileName, const std::function<void()>& Read) {
    try {
        Read();
    } catch (const EInOutError&) {
        throw; // names the file and the system's reason already
    } catch (const std::exception& E) {
        throw Exception(FileName + ": " + E.what());
    }
}

void WarnNamed(const std::string& FileName, const std::string& Warning) {
    if (!Warning.empty())
        std::cerr << "kestrom-cli: " << FileName << ": " << Warning << '\n';
}

std::vector<TOptionSpec> ChartExtrasSpecs() {
    return {
        {"labels-x", "FILE.leg", "label the X axis with the labels of a label file"},
        {"labels-y", "FILE.leg", "label the Y axis with the labels of a label file"},
        {"captions", "FILE", "the ten captions from a captions file; a non-empty one is shown"},
        {"log-x", "", "a logarithmic X axis: decades, values not above 0 left out"},
        {"log-y", "", "a logarithmic Y axis: decades, values not above 0 left out"},
        {"date-x", "", "a date X axis: X in days since 30.12.1899, ticks on calendar steps"},
        {"right-axis", "N[,N...]",
         "scale these series (numbered from 1 in the chart's order), and every series of their "
         "styles, on a Y axis of their own on the right"},
        {"log-y2", "", "a logarithmic right Y axis"},
        {"title-y2", "TEXT", "the right Y axis' title"},
    };
}

TChartExtras ChartExtrasOf(const TParsedOptions& Options) {
    TChartExtras extras;
    extras.LabelsX = Options.Text("labels-x", "");
    extras.LabelsY = Options.Text("labels-y", "");
    extras.Captions = Options.Text("captions", "");
    extras.LogX = Options.Flag("log-x");
    extras.LogY = Options.Flag("log-y");
    extras.DateX = Options.Flag("date-x");
    extras.RightAxis = Options.Text("right-axis", "");
    // A --right-axis given with an empty value is refused. When the option is left out, RightAxis
    // stays empty and no style moves to the right axis.
    Options.Require("right-axis", !Options.Has("right-axis") || !extras.RightAxis.empty(),
                    "a list of series numbers");
    extras.LogY2 = Options.Flag("log-y2");
    // Kept apart from TitleY2 so that an explicit empty --title-y2 still replaces the chart's own
    // title.
    extras.TitleY2Given = Options.Has("title-y2");
    extras.TitleY2 = Options.Text("title-y2", "");
    return extras;
}

namespace {

// The series numbers of a --right-axis list, each within 1 .. Count.
std::vector<int> SeriesNumbers(const std::string& List, int Count) {
    std::vector<int> numbers;
    std::size_t at = 0;
    // Example: "1,3" with Count 2. The first pass takes "1" and moves at to 2. The second pass
    // finds no comma, so end is the size 3, and "3" is refused for being above 2. A trailing comma
    // or "1,,2" gives an empty item and throws. The loop ends once at passes the size.
    while (at <= List.size()) {
        const std::size_t end = std::min(List.find(',', at), List.size());
        const std::string item = List.substr(at, end - at);
        int n = 0;
        const auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), n);
        if (item.empty() || ec != std::errc() || p != item.data() + item.size() || n < 1 ||
            n > Count)
            throw EUsage("--right-axis: '" + item + "' is not a series number of the chart (1 to " +
                         std::to_string(Count) + ")");
        numbers.push_back(n);
        at = end + 1;
    }
    return numbers;
}

} // namespace

void ApplyChartExtras(const TChartExtras& Extras, TGraphState& Graph) {
    std::optional<TLegendsAxis> labelsX, labelsY;
    std::optional<TCaptions> captions;
    // All three files are read into the optionals first, and Graph is changed only after every
    // read has succeeded.
    if (!Extras.LabelsX.empty())
        ReadNamed(Extras.LabelsX, [&] { LoadLegendsFile(Extras.LabelsX, '.', labelsX.emplace()); });
    if (!Extras.LabelsY.empty())
        ReadNamed(Extras.LabelsY, [&] { LoadLegendsFile(Extras.LabelsY, '.', labelsY.emplace()); });
    if (!Extras.Captions.empty())
        ReadNamed(Extras.Captions, [&] { LoadCaptionsFile(Extras.Captions, captions.emplace()); });

    if (Extras.LogX)
        Graph.Extension.AxisX.Log = true;
    if (Extras.LogY)
        Graph.Extension.AxisY.Log = true;
    if (Extras.DateX)
        Graph.Extension.AxisX.Date = true;
    if (!Extras.RightAxis.empty())
        for (const int n : SeriesNumbers(Extras.RightAxis, Graph.Funcs.Count())) {
            // Example: series 2 with StyleIndex 3 sets Extension.Style(3).RightAxis, which puts
            // every series of style 3 on the right axis.
            const int style = Graph.Funcs.Items(n)->StyleIndex;
            if (!TFuncStyles::ValidIndex(style))
                throw Exception("--right-axis: series " + std::to_string(n) + " has no style");
            Graph.Extension.Style(style).RightAxis = true;
        }
    if (Extras.LogY2)
        Graph.Extension.AxisY2.Log = true;
    if (Extras.TitleY2Given)
        Graph.Extension.AxisY2.Title = text::Utf8ToCp1251(Extras.TitleY2);
    TGraphEnvironment& env = Graph.Environment;
    if (labelsX) {
        // Marks and their labelling are switched on so that the loaded labels appear as the axis'
        // marks.
        Graph.LegendsX.Assign(*labelsX);
        env.ShowMarksX = 1;
        env.LabelMarksX = 1;
    }
    if (labelsY) {
        // As the settings dialog's "Метки": the texts on both sides of the plot.
        Graph.LegendsY.Assign(*labelsY);
        env.ShowMarksY = 1;
        env.ShowMarksYRight = 1;
        env.LabelMarksY = 1;
    }
    if (captions) {
        Graph.Captions = *captions;
        // Every slot is rewritten, so a slot whose line is empty is hidden even if the chart
        // showed it before.
        for (int i = 0; i < kCaptionCount; ++i)
            env.ShowCaptions[i] = Graph.Captions[static_cast<std::size_t>(i)].empty() ? 0 : 1;
    }
}

} // namespace kestrom::cli
