/*
 * Turns the window program's arguments into one TStartArguments in a single left-to-right pass.
 * Help or version returns as soon as either is seen. Otherwise the pass collects the chart files
 * and the first error, and the kind is chosen after the loop.
 */
#include "calculator/window/start_arguments.h"

namespace kestrom {

// With no arguments Kind keeps its default, Calculator.
TStartArguments ParseStartArguments(const std::vector<std::string>& Args) {
    TStartArguments result;
    bool optionsEnded = false;
    for (const std::string& arg : Args) {
        // Only the first "--" ends the options; a second one is taken as a file name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            // Returns at once and drops the files and error gathered so far: "a.ctg -x --help"
            // gives Help.
            return {TStartArguments::TKind::Help, {}, {}};
        } else if (!optionsEnded && arg == "--version") {
            return {TStartArguments::TKind::Version, {}, {}};
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // The first fault is reported, but a later --help still wins.
            if (result.Error.empty())
                result.Error = "unknown option '" + arg + "'";
        } else if (arg.empty()) {
            // This check is not limited to options, so an empty name is an error even after "--".
            // A lone "-" has size 1, misses the option branch and becomes a file name.
            if (result.Error.empty())
                result.Error = "an empty file name";
        } else {
            result.Files.emplace_back(arg);
        }
    }
    // Any error discards every file, so a partly bad command line opens no chart at all.
    if (!result.Error.empty()) {
        result.Kind = TStartArguments::TKind::Error;
        result.Files.clear();
    } else if (!result.Files.empty()) {
        // Only with files does the kind become Charts; options alone leave it Calculator.
        result.Kind = TStartArguments::TKind::Charts;
    }
    return result;
}

// The program name is written into the text as is, not taken from the command line.
std::string StartUsage() {
    return "Usage: kestrom [FILE.ctg ...]\n"
           "\n"
           "Without arguments starts the optimal-f calculator. With chart files (.ctg), shows\n"
           "each in a window of its own with the whole chart menu: zoom, settings, save, load,\n"
           "export. A file that cannot be read is reported and opens no window; when none\n"
           "opens, the program ends with exit code 1.\n"
           "\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "  --         every later argument is a file name\n"
           "\n"
           "Qt's own options (-platform, -style, ...) are accepted as well. The calculator and\n"
           "its charts without a window: kestrom-cli --help.\n";
}

} // namespace kestrom
