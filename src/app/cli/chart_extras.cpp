#include "app/cli/chart_extras.h"

#include "core/chart/graph_state.h"
#include "core/files/captions_file.h"
#include "core/files/label_file.h"

#include <functional>
#include <iostream>
#include <optional>

namespace kestrom::cli {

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
    };
}

TChartExtras ChartExtrasOf(const TParsedOptions& Options) {
    return {Options.Text("labels-x", ""), Options.Text("labels-y", ""),
            Options.Text("captions", ""), Options.Flag("log-x"),
            Options.Flag("log-y"),        Options.Flag("date-x")};
}

void ApplyChartExtras(const TChartExtras& Extras, TGraphState& Graph) {
    std::optional<TLegendsAxis> labelsX, labelsY;
    std::optional<TCaptions> captions;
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
    TGraphEnvironment& env = Graph.Environment;
    if (labelsX) {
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
        for (int i = 0; i < kCaptionCount; ++i)
            env.ShowCaptions[i] = Graph.Captions[static_cast<std::size_t>(i)].empty() ? 0 : 1;
    }
}

} // namespace kestrom::cli
