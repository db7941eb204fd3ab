#pragma once
// The headless program's subcommands: a table of named commands, each with its documented options.
// The command line is read by CLI11 from that table ("--name value", "--name=value", flags, one
// plain argument where a command takes one); results in JSON are written with nlohmann-json
// (json_output.h). A command lives in its own file cmd_<name>.cpp and is listed once in
// commands.cpp. The framework prints usage and maps errors to exit codes; it does not compute or
// draw anything itself.
#include "core/errors.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom::cli {

// Exit codes: success, a failed calculation, a bad command line.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// A command line that cannot be understood: one line naming the command and the option, then a
// pointer to the command's help.
class EUsage : public Exception {
public:
    using Exception::Exception;
};

// Results that never reached standard output (a full disk, a closed pipe).
class EStandardOutput : public Exception {
public:
    EStandardOutput() : Exception("cannot write the output") {}
};

// One documented option of a command: a value option ("--win W") or a flag ("--json").
struct TOptionSpec {
    std::string Name;      // without the leading "--"
    std::string ValueName; // empty for a flag
    std::string Help;      // one sentence; say the default here
    bool Required = false; // a value option the command cannot run without
};

// The options one command line gave, checked against the command's specs. A value option given
// more than once keeps its last value. Numbers are read with '.' as the decimal point whatever the
// locale; a bad number throws EUsage naming the option, with the conversion's message.
class TParsedOptions {
public:
    bool Has(std::string_view Name) const;
    bool Flag(std::string_view Name) const { return Has(Name); }
    std::string Text(std::string_view Name, std::string_view Default) const;
    double Float(std::string_view Name, double Default) const;
    int Int(std::string_view Name, int Default) const;
    // A 64-bit unsigned number (seeds); the integer conversion message on failure.
    std::uint64_t UInt64(std::string_view Name, std::uint64_t Default) const;

    // A range check of a number option: when Ok is false, throws EUsage saying that the option
    // "must be <Rule>" and what was given.
    void Require(std::string_view Name, bool Ok, std::string_view Rule) const;

    void Set(std::string Name, std::string Value) { FValues[std::move(Name)] = std::move(Value); }

    // The one plain argument of a command that takes one (a file name); empty when not given.
    const std::string& Argument() const { return FArgument; }
    void SetArgument(std::string Value) { FArgument = std::move(Value); }

private:
    std::map<std::string, std::string, std::less<>> FValues;
    std::string FArgument;
};

// One line of the command table: its name, its help, its options and the function that runs it.
struct TCommand {
    std::string Name;
    std::string Summary; // one line for the command list
    std::vector<TOptionSpec> Options;
    // The name of the one plain argument the command takes ("CHART.ctg"); empty for none.
    std::string Argument;
    // Writes its results to Out; throws EUsage for bad input, kestrom::Exception
    // for a failed calculation.
    int (*Run)(const TParsedOptions& Options, std::ostream& Out);
};

// Every command, in the order of the help text.
const std::vector<TCommand>& Commands();

// Reads Args (the words after the command's name) against Command's options; throws EUsage for a
// word that is no option of the command, a value option without a value or with an empty one, a
// flag given a value, a second plain argument or an empty one.
TParsedOptions ParseOptions(const TCommand& Command, const std::vector<std::string>& Args);

// Help texts for the whole program and for one command.
void PrintUsage(std::ostream& Out);
void PrintCommandHelp(const TCommand& Command, std::ostream& Out);

// The whole program: picks the command, parses, runs, reports errors. Returns the exit code.
// "--version" prints the program's name and version.
int RunCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

} // namespace kestrom::cli
