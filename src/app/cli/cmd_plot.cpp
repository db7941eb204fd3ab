// kestrom-cli plot: one of the calculator's charts after a calculation (the three of the first
// pages, or one of the two of the risk page), drawn without a window exactly as the window draws
// it, into a PNG, SVG or PDF file.
#include "app/cli/calc_options.h"
#include "app/cli/chart_extras.h"
#include "app/cli/commands.h"
#include "app/cli/distinct_outputs.h"
#include "app/cli/output_files.h"
#include "app/cli/picture_output.h"
#include "app/cli/trades_options.h"
#include "calculator/arithmetic/equity.h"
#include "calculator/charts/calculator_charts.h"
#include "calculator/charts/risk_charts.h"
#include "calculator/charts/trades_charts.h"
#include "core/chart/chart_file.h"
#include "core/chart/graph_state.h"
#include "core/files/options_file.h"

#include <ostream>
#include <sstream>

namespace kestrom::cli {

namespace {

// Checks every option, then builds the charts of all three calculator pages on one set of text
// metrics. It runs the chosen page's evaluation, which prints its result texts and fills the
// graphs. Finally it lays the chosen graph out at the picture size, records it, and writes the
// picture and the optional chart file together.
int RunPlot(const TParsedOptions& Options, std::ostream& Out) {
    // Everything the command line says is checked before anything is computed or written.
    const std::string Tab = Options.Text("tab", "twr");
    const bool Trades = Tab == "trades-twr" || Tab == "trades-equity" || Tab == "trades-risk";
    if (Tab != "twr" && Tab != "distr" && Tab != "equity" && Tab != "risk-twr" &&
        Tab != "risk-dd" && !Trades)
        throw EUsage("--tab must be twr, distr, equity, risk-twr, risk-dd, trades-twr, "
                     "trades-equity or trades-risk, not '" +
                     Tab + "'");
    const bool Risk = Tab == "risk-twr" || Tab == "risk-dd";
    const TPictureTarget Picture = PictureTargetOf(Options);
    int Width = 936, Height = 515;
    if (Options.Has("size"))
        ParseSize(Options.Text("size", ""), Width, Height);
    // For the trades charts --trades names the history, not a number of trades.
    const TRiskInputs RiskIn = Trades ? TRiskInputs() : ReadRiskOptions(Options);
    if (Trades && !Options.Has("trades"))
        throw EUsage("--tab " + Tab + " needs --trades FILE");
    const TTradesInputs TradesIn = Trades ? ReadTradesInputs(Options) : TTradesInputs();
    const TCalcInputs& In = RiskIn.Trade;
    // This runs for every tab, so a bad --fraction fails even where no equity is simulated.
    const double F = ReadFraction(Options, In);
    const bool LnMode = Options.Flag("ln");
    const std::uint64_t Seed = Options.UInt64("seed", 0);
    const std::string OptionsFile = Options.Text("options", "");
    const std::string ChartFile = Options.Text("save-chart", "");
    const TChartExtras Extras = ChartExtrasOf(Options);
    CheckDistinctOutputs({Picture.FileName, ChartFile});
    // Only the tabs that simulate trades check the trade count here, before any allocation.
    if (Tab == "equity")
        CheckEquityFits(In.N);
    if (Risk)
        CheckRiskFits(In.N);

    // Pictures is declared before the graph states, so it is destroyed after them, and the Metrics
    // reference they hold stays valid for their whole life.
    const std::unique_ptr<TPictureMaker> Pictures = StartPictureMaker();
    const TTextMetrics& Metrics = Pictures->Metrics();
    // All eight states are built even though only one is drawn, because each chart class takes its
    // page's states together.
    TGraphState GraphTWR(Metrics), GraphDistr(Metrics), GraphEquity(Metrics);
    TCalculatorCharts Charts(GraphTWR, GraphDistr, GraphEquity);
    TGraphState GraphRiskTWR(Metrics), GraphRiskDD(Metrics);
    TRiskCharts RiskCharts(GraphRiskTWR, GraphRiskDD);
    TGraphState GraphTradesTWR(Metrics), GraphTradesEquity(Metrics), GraphTradesRisk(Metrics);
    TTradesCharts TradesCharts(GraphTradesTWR, GraphTradesEquity, GraphTradesRisk);
    // Tab was checked above, so the last branch is reached only by trades-risk.
    TGraphState& Graph = Tab == "twr"             ? GraphTWR
                         : Tab == "distr"         ? GraphDistr
                         : Tab == "equity"        ? GraphEquity
                         : Tab == "risk-twr"      ? GraphRiskTWR
                         : Tab == "risk-dd"       ? GraphRiskDD
                         : Tab == "trades-twr"    ? GraphTradesTWR
                         : Tab == "trades-equity" ? GraphTradesEquity
                                                  : GraphTradesRisk;
    // The look of an options file replaces the chart's settings as the settings dialog's load
    // button does, after the window has set its charts up and before the calculation.
    if (!OptionsFile.empty())
        ReadNamed(OptionsFile, [&] {
            // LoadOptionsFile returns a warning text for a file that loaded without its damaged
            // part. WarnNamed prints it, and the run goes on.
            WarnNamed(OptionsFile,
                      LoadOptionsFile(OptionsFile, Graph.Environment, Graph.Extension));
        });
    // This runs after the options file, so the command line's axes, labels and captions override
    // its settings.
    ApplyChartExtras(Extras, Graph);

    // A picture on standard output has it to itself.
    std::ostringstream Discarded;
    // When the picture goes to standard output, the result lines go to Discarded, so the stream
    // holds only the picture.
    std::ostream& Results = Picture.FileName == StandardOutputName ? Discarded : Out;
    if (Trades) {
        // The history is read only here, after every other check has passed and the graphs exist.
        const TTradeHistory History = ReadTradeHistory(Options.Text("trades", ""), Options);
        for (const auto& [Name, Value] : TradesCharts.Evaluate(History, TradesIn, '.'))
            Results << Name << ": " << Value << '\n';
    } else if (Risk) {
        const TRiskTexts T = RiskCharts.Evaluate(RiskIn, '.');
        Results << "Предельное F: " << T.LimitF << '\n'
                << "Медиана TWR: " << T.MedianTWR << '\n'
                << "Вер-ть просадки, %: " << T.DrawdownAtOptimal << '\n'
                << "Вер-ть убытка, %: " << T.LossAtOptimal << '\n';
    } else if (Tab == "equity") {
        const double Final = Options.Has("seed") ? Charts.SimulateEquity(In, F, LnMode, Seed)
                                                 : Charts.SimulateEquity(In, F, LnMode);
        Results << EquityResultText(Final, '.') << '\n';
    } else {
        // twr and distr share this one calculation, and Graph decides which of its charts is
        // drawn.
        const TCalcOutcome R = Charts.Calculate(In, '.');
        Results << "Матожидание: " << R.ExpectationText << '\n'
                << "Оптимальное F: " << R.BestFText << '\n'
                << "Убыточное F: " << R.LossFText << '\n';
    }

    // The order is activate, size, then redraw. The layout depends on the size, and Metafile is
    // read only after Redraw has recorded the picture.
    Graph.SetActive(true);
    Graph.ControlResize(Width, Height);
    Graph.Redraw();
    // The picture is made before anything is written, the chart file streams from the series
    // as it is written: all or none still, and no image of the chart file in memory.
    TOutputFiles Files;
    Files.Add(Picture.FileName,
              PictureBytes(*Pictures, Graph.Metafile(), Picture.Kind, Picture.Layout));
    if (!ChartFile.empty())
        Files.AddStreamed(ChartFile, [&Graph](const TOutputFiles::TPieceWriter& Write) {
            WriteChartPieces(Graph.DrawParams(), Write);
        });
    Files.Commit(Out);
    return ExitOk;
}

} // namespace

TCommand PlotCommand() {
    TCommand C;
    C.Name = "plot";
    C.Summary = "calculate and draw one of the calculator's charts into a PNG, SVG or PDF file";
    C.Options = {
        {"tab", "twr|distr|equity|risk-twr|risk-dd",
         "which chart: TWR and growth, distribution, equity, the risk page's TWR quantiles or "
         "its drawdown and loss probabilities (default twr), or the trades page's TWR, equity "
         "or drawdown risk of the history --trades FILE names"},
    };
    // The trade specs are reused, with --trades widened so that it can also name a history file
    // for the trades charts.
    for (TOptionSpec& O : TradeOptionSpecs()) {
        if (O.Name == "trades") {
            O.ValueName = "N|FILE";
            O.Help += "; for the trades-* charts the trade history (- for standard input)";
        }
        C.Options.push_back(std::move(O));
    }
    // The column specs, and the risk specs below, get a prefix that tells which charts they apply
    // to.
    for (TOptionSpec& O : TradeColumnSpecs()) {
        O.Help = "trades charts: " + O.Help;
        C.Options.push_back(std::move(O));
    }
    C.Options.push_back(
        {"future", "N", "trades charts: the number of next trades (default: the history's)"});
    for (TOptionSpec& O : RiskOptionSpecs()) {
        O.Help = "risk charts: " + O.Help;
        C.Options.push_back(std::move(O));
    }
    C.Options.push_back({"fraction", "F", "equity chart: fraction risked per trade (default 0.5)"});
    C.Options.push_back({"ln", "", "equity chart: natural logarithms of the capital"});
    C.Options.push_back(
        {"seed", "S", "equity chart: seed of the random generator (default: clock)"});
    C.Options.push_back({"size", "WxH", "picture size in pixels (default 936x515)"});
    C.Options.push_back(
        {"options", "FILE.ogr", "take the chart's settings from an options file first"});
    for (TOptionSpec& O : ChartExtrasSpecs())
        C.Options.push_back(std::move(O));
    C.Options.push_back({"save-chart", "FILE.ctg", "also save the chart as a chart file"});
    // The output name, format and layout specs are the same picture specs that render uses.
    C.Options.push_back(PictureOutSpec());
    C.Options.push_back(PictureFormatSpec());
    for (TOptionSpec& O : PictureLayoutSpecs())
        C.Options.push_back(std::move(O));
    C.Run = RunPlot;
    return C;
}

} // namespace kestrom::cli
