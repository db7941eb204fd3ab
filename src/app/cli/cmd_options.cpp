// kestrom-cli options: writes an options file, as the settings dialog's "Сохранить..." does.
#include "app/cli/commands.h"
#include "app/cli/output_files.h"
#include "core/files/options_file.h"
#include "core/render/graph_environment.h"

#include <ostream>
#include <vector>

namespace kestrom::cli {

namespace {

int RunOptions(const TParsedOptions& Options, std::ostream& Out) {
    // The defaults template is the only record a headless run has; the flag keeps the command
    // line honest about what is written.
    if (!Options.Flag("defaults"))
        throw EUsage("say which settings to write: --defaults");
    const std::string Path = Options.Text("out", "");
    if (Path.empty())
        throw EUsage("option '--out' needs a file name");

    const TGraphEnvironment& Env = DefaultEnvironment();
    const TOptionsImage Image = OptionsToImage(Env);
    TOutputFiles Files;
    Files.Add(Path, std::vector<std::uint8_t>(Image.begin(), Image.end()));
    try {
        Files.Commit(Out);
    } catch (const EInOutError& E) {
        throw EOptionsFileIO(E.Text(), E.Reason());
    }
    // Silence is success; the record's sum is for those who ask. A file on standard output has it
    // to itself.
    if (Options.Flag("verbose") && Path != StandardOutputName)
        Out << OptionsSavedMessage(OptionsSum(Env)) << '\n';
    return ExitOk;
}

} // namespace

TCommand OptionsCommand() {
    TCommand C;
    C.Name = "options";
    C.Summary = "write a chart options file (.ogr) with the default settings";
    C.Options = {
        {"defaults", "", "write the default settings of every new chart"},
        {"out", "FILE", "the options file to create or overwrite, - for standard output", true},
        {"verbose", "", "print the settings record's size and check sum when the file is written"},
    };
    C.Run = RunOptions;
    return C;
}

} // namespace kestrom::cli
