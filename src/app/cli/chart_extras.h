#pragma once
// What a command line adds to a chart before it is drawn: the axis labels of a label file for
// either axis and the ten caption texts of a captions file. The files are read with '.' as the
// decimal point, as every number of the headless program; a file that cannot be read or holds a
// value that is no number fails the run (exit 1) before anything is written.
#include "app/cli/commands.h"

#include <functional>
#include <string>
#include <vector>

namespace kestrom {
class TGraphState;
}

namespace kestrom::cli {

struct TChartExtras {
    std::string LabelsX;  // a label file (.leg) for the X axis, or empty
    std::string LabelsY;  // the same for the Y axis
    std::string Captions; // a captions file, or empty
    bool LogX = false;    // a logarithmic X axis (the chart's own setting otherwise)
    bool LogY = false;
    bool DateX = false; // X values are date numbers: calendar ticks, Russian texts
    // Series numbers (from 1, in the chart's order) whose styles go on the right Y axis; the
    // text as given, checked against the chart once it is read.
    std::string RightAxis;
    bool LogY2 = false;  // a logarithmic right axis
    std::string TitleY2; // the right axis' title, UTF-8; empty: the chart's own
    bool TitleY2Given = false;
};

// --labels-x, --labels-y, --captions, --log-x, --log-y, --date-x, --right-axis, --log-y2 and
// --title-y2.
std::vector<TOptionSpec> ChartExtrasSpecs();
TChartExtras ChartExtrasOf(const TParsedOptions& Options);

// Runs Read, which reads FileName: a damaged file or a bad value in it is the file's fault, not
// the command line's, and its message gets the file's name in front (exit 1). Errors that name
// the file already (EInOutError) pass as they are.
void ReadNamed(const std::string& FileName, const std::function<void()>& Read);

// A file that loaded without its damaged part: its name and Warning go to standard error (nothing
// when Warning is empty); the run goes on.
void WarnNamed(const std::string& FileName, const std::string& Warning);

// Reads the files and changes Graph only when all of them were read: an axis with a label file
// gets the file's labels and shows them as its marks; each caption slot gets its line of the
// captions file and is shown exactly when that line is not empty; --log-x and --log-y make that
// axis logarithmic. Throws kestrom::Exception with
// the reader's message after the file's name.
void ApplyChartExtras(const TChartExtras& Extras, TGraphState& Graph);

} // namespace kestrom::cli
