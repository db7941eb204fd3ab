#include "app/cli/commands.h"

#include "core/text/escape.h"
#include "core/text/number_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>
#include <ostream>

namespace kestrom::cli {

// One line per command; each is defined in its cmd_<name>.cpp.
TCommand CalcCommand();
TCommand EquityCommand();
TCommand OptionsCommand();
TCommand PlotCommand();
TCommand RenderCommand();
TCommand ExportCommand();
TCommand RiskCommand();
TCommand TradesCommand();

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> Table = {
        CalcCommand(),   RiskCommand(),   EquityCommand(),  PlotCommand(),
        RenderCommand(), ExportCommand(), OptionsCommand(), TradesCommand(),
    };
    return Table;
}

namespace {

constexpr const char* kProgram = "kestrom-cli";
constexpr const char* kHelpFlag = "-h,--help";
constexpr const char* kHelpText = "show this help and exit";
constexpr const char* kVersionFlag = "--version";
constexpr const char* kDescription =
    "Runs the optimal-f calculation and draws its charts without a window. Numbers are "
    "written and read with '.' as the decimal point. Exit codes: 0 success, 1 a failed "
    "calculation or a file that cannot be read or written, 2 a bad command line.";
// Help lines fit a terminal of the classic width.
constexpr std::size_t kHelpWidth = 80;
// Option descriptions start in this column unless every option's name is shorter.
constexpr std::size_t kMaxHeadWidth = 24;

std::string OptionName(const TOptionSpec& Spec) {
    return "--" + Spec.Name;
}

// Columns a text takes on a terminal: its UTF-8 characters.
std::size_t Columns(std::string_view Text) {
    return static_cast<std::size_t>(std::count_if(Text.begin(), Text.end(), [](char C) {
        return (static_cast<unsigned char>(C) & 0xC0) != 0x80;
    }));
}

// Words laid out in lines of at most kHelpWidth columns; the first line goes on from column
// Start, the others begin with Indent spaces. A word longer than a line stays whole.
std::string Wrap(const std::vector<std::string>& Words, std::size_t Start, std::size_t Indent) {
    std::string s;
    std::size_t column = Start;
    bool lineEmpty = true;
    for (const std::string& Word : Words) {
        const std::size_t width = Columns(Word);
        if (!lineEmpty && column + 1 + width > kHelpWidth) {
            s += "\n" + std::string(Indent, ' ');
            column = Indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            s += ' ';
            ++column;
        }
        s += Word;
        column += width;
        lineEmpty = false;
    }
    return s;
}

std::vector<std::string> WordsOf(std::string_view Text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < Text.size()) {
        const std::size_t start = Text.find_first_not_of(' ', i);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(Text.find(' ', start), Text.size());
        words.emplace_back(Text.substr(start, end - start));
        i = end;
    }
    return words;
}

std::string WrapText(std::string_view Text, std::size_t Start, std::size_t Indent) {
    return Wrap(WordsOf(Text), Start, Indent);
}

// The program's own help layout, drawn from what the parser knows of each command: its name,
// plain argument, options with their value names and one-line help.
class THelpFormatter : public CLI::FormatterBase {
public:
    std::string make_help(const CLI::App* App, std::string, CLI::AppFormatMode) const override {
        return App->get_parent() == nullptr ? ProgramUsage(*App) : CommandHelp(*App);
    }

private:
    static std::vector<const CLI::Option*> NamedOptions(const CLI::App& Command) {
        std::vector<const CLI::Option*> options;
        for (const CLI::Option* O : Command.get_options())
            if (O->nonpositional() && O != Command.get_help_ptr())
                options.push_back(O);
        return options;
    }

    static std::string Head(const CLI::Option& O) {
        std::string head = O.get_name();
        if (O.get_expected_max() != 0) // flags take no value
            head += " " + O.get_type_name();
        return head;
    }

    // The synopsis from column Start on; a required option is shown without brackets.
    static std::string Synopsis(const CLI::App& Command, std::size_t Start) {
        const std::string lead = std::string(kProgram) + " " + Command.get_name();
        std::vector<std::string> words;
        for (const CLI::Option* O : Command.get_options())
            if (O->get_positional())
                words.push_back(O->get_name());
        for (const CLI::Option* O : NamedOptions(Command))
            words.push_back(O->get_required() ? Head(*O) : "[" + Head(*O) + "]");
        return lead + " " + Wrap(words, Start + lead.size() + 1, Start + lead.size() + 1);
    }

    static std::string OptionLine(const std::string& Head, const std::string& Description,
                                  std::size_t Width) {
        const std::size_t column = 2 + Width + 2;
        std::string s = "  " + Head;
        if (Head.size() <= Width)
            s += std::string(column - 2 - Head.size(), ' ');
        else
            s += "\n" + std::string(column, ' ');
        return s + WrapText(Description, column, column) + "\n";
    }

    static std::string OptionLines(const CLI::App& Command) {
        const std::vector<const CLI::Option*> options = NamedOptions(Command);
        std::size_t width = std::string_view("--help").size();
        for (const CLI::Option* O : options)
            width = std::max(width, Head(*O).size());
        width = std::min(width, kMaxHeadWidth);
        std::string s;
        for (const CLI::Option* O : options)
            s += OptionLine(Head(*O),
                            O->get_description() + (O->get_required() ? " (required)" : ""), width);
        return s + OptionLine("--help", kHelpText, width);
    }

    static std::string CommandHelp(const CLI::App& Command) {
        return "Usage: " + Synopsis(Command, 7) + "\n\n" +
               WrapText(Command.get_description(), 0, 0) + "\n\nOptions:\n" + OptionLines(Command);
    }

    static std::string ProgramUsage(const CLI::App& Program) {
        std::string s = std::string("Usage: ") + kProgram + " <command> [options]\n       " +
                        kProgram + " <command> --help\n       " + kProgram + " " + kVersionFlag +
                        "\n\n" + WrapText(Program.get_description(), 0, 0) + "\n\nCommands:\n";
        const std::vector<const CLI::App*> commands =
            Program.get_subcommands([](const CLI::App*) { return true; });
        std::size_t width = 0;
        for (const CLI::App* C : commands)
            width = std::max(width, C->get_name().size());
        for (const CLI::App* C : commands)
            s += "  " + C->get_name() + std::string(width - C->get_name().size() + 2, ' ') +
                 WrapText(C->get_description(), width + 4, width + 4) + "\n";
        for (const CLI::App* C : commands)
            s += "\n" + Synopsis(*C, 0) + "\n" + OptionLines(*C);
        return s;
    }
};

// The parser set up from the command table; Commands()[k] is Subcommands[k].
struct TCommandLine {
    CLI::App Program{kDescription, kProgram};
    std::vector<CLI::App*> Subcommands;
    std::vector<std::string> Arguments; // where each command's plain argument lands

    TCommandLine() {
        // The first word that is no command ends the parsing: it is reported as an unknown command.
        Program.prefix_command();
        // One command a run; a later word equal to a command's name is that command's argument.
        Program.require_subcommand(0, 1);
        Program.set_help_flag(kHelpFlag, kHelpText);
        Program.formatter(std::make_shared<THelpFormatter>());
        Arguments.resize(Commands().size());
        for (std::size_t k = 0; k < Commands().size(); ++k) {
            const TCommand& C = Commands()[k];
            CLI::App* sub = Program.add_subcommand(C.Name, C.Summary);
            // Unknown words are collected and reported in the program's own words below.
            sub->allow_extras();
            sub->set_help_flag(kHelpFlag, kHelpText);
            if (!C.Argument.empty())
                sub->add_option(C.Argument, Arguments[k]);
            for (const TOptionSpec& O : C.Options) {
                if (O.ValueName.empty()) {
                    sub->add_flag(OptionName(O), O.Help)->disable_flag_override();
                } else {
                    CLI::Option* option =
                        sub->add_option(OptionName(O), O.Help)
                            ->type_name(O.ValueName)
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
                    // Shown as required in the help; the check itself is CollectOptions', in the
                    // program's own words.
                    option->required(O.Required);
                }
            }
            Subcommands.push_back(sub);
        }
    }

    // The command the words named; Subcommands.size() when none did.
    std::size_t Chosen() const {
        for (std::size_t k = 0; k < Subcommands.size(); ++k)
            if (Subcommands[k]->parsed())
                return k;
        return Subcommands.size();
    }
};

// A failure of the parser in the program's own words.
std::string UsageMessage(const std::string& What, const TCommand& Command) {
    for (const TOptionSpec& O : Command.Options) {
        const std::string name = OptionName(O);
        if (What.rfind(name + ":", 0) == 0)
            return "option '" + name + "' needs a value";
        if (What.rfind(O.Name + " was given a disallowed flag override", 0) == 0)
            return "option '" + name + "' takes no value";
        if (What.rfind(name + " is required", 0) == 0)
            return "option '" + name + "' is required";
    }
    return What;
}

// The options of the chosen command as the command reads them; throws EUsage for the words the
// parser left over and for empty values.
TParsedOptions CollectOptions(const TCommandLine& Line, std::size_t Index) {
    const TCommand& Command = Commands()[Index];
    const CLI::App& Sub = *Line.Subcommands[Index];
    // "--" only ends the options; the words after it are still checked.
    std::vector<std::string> extras;
    for (const CLI::App* Part : {&Sub, &Line.Program})
        for (const std::string& Word : Part->remaining())
            if (Word != "--")
                extras.push_back(Word);
    if (!extras.empty()) {
        const std::string& word = extras.front();
        if (word.size() >= 3 && word.compare(0, 2, "--") == 0)
            throw EUsage("unknown option '" + word.substr(0, word.find('=')) + "'");
        throw EUsage("unexpected argument '" + word + "'");
    }

    TParsedOptions Parsed;
    if (!Command.Argument.empty() && Sub.get_option(Command.Argument)->count() > 0) {
        if (Line.Arguments[Index].empty())
            throw EUsage("unexpected argument ''");
        Parsed.SetArgument(Line.Arguments[Index]);
    }
    for (const TOptionSpec& O : Command.Options) {
        const CLI::Option* option = Sub.get_option(OptionName(O));
        if (option->count() == 0) {
            if (O.Required)
                throw EUsage("option '" + OptionName(O) + "' is required");
            continue;
        }
        std::string value;
        if (!O.ValueName.empty()) {
            value = option->as<std::string>();
            if (value.empty())
                throw EUsage("option '" + OptionName(O) + "' needs a value");
        }
        Parsed.Set(O.Name, std::move(value));
    }
    return Parsed;
}

void Parse(TCommandLine& Line, std::vector<std::string> Words) {
    // The parser takes the words last to first.
    std::reverse(Words.begin(), Words.end());
    Line.Program.parse(std::move(Words));
}

} // namespace

bool TParsedOptions::Has(std::string_view Name) const {
    return FValues.find(Name) != FValues.end();
}

std::string TParsedOptions::Text(std::string_view Name, std::string_view Default) const {
    auto It = FValues.find(Name);
    return It == FValues.end() ? std::string(Default) : It->second;
}

namespace {

// A conversion failure of an option's value, told with the option's name.
template <class TConvert> auto ConvertOption(std::string_view Name, TConvert Convert) {
    try {
        return Convert();
    } catch (const EConvertError& E) {
        throw EUsage("option '--" + std::string(Name) + "': " + E.what());
    }
}

} // namespace

double TParsedOptions::Float(std::string_view Name, double Default) const {
    auto It = FValues.find(Name);
    if (It == FValues.end())
        return Default;
    return ConvertOption(Name, [&] { return text::ParseFloat(It->second, '.'); });
}

int TParsedOptions::Int(std::string_view Name, int Default) const {
    auto It = FValues.find(Name);
    if (It == FValues.end())
        return Default;
    return ConvertOption(Name, [&] { return text::ParseInt(It->second); });
}

void TParsedOptions::Require(std::string_view Name, bool Ok, std::string_view Rule) const {
    if (!Ok)
        throw EUsage("option '--" + std::string(Name) + "' must be " + std::string(Rule) +
                     ", not '" + Text(Name, "") + "'");
}

std::uint64_t TParsedOptions::UInt64(std::string_view Name, std::uint64_t Default) const {
    auto It = FValues.find(Name);
    if (It == FValues.end())
        return Default;
    const std::string& S = It->second;
    std::uint64_t V = 0;
    const auto [End, Ec] = std::from_chars(S.data(), S.data() + S.size(), V);
    if (S.empty() || Ec != std::errc() || End != S.data() + S.size())
        throw EUsage("option '--" + std::string(Name) + "': '" + S +
                     "' is not a valid integer value");
    return V;
}

TParsedOptions ParseOptions(const TCommand& Command, const std::vector<std::string>& Args) {
    TCommandLine Line;
    const auto It = std::find_if(Commands().begin(), Commands().end(),
                                 [&](const TCommand& C) { return C.Name == Command.Name; });
    if (It == Commands().end())
        throw EUsage("unknown command '" + Command.Name + "'");
    std::vector<std::string> Words{Command.Name};
    Words.insert(Words.end(), Args.begin(), Args.end());
    try {
        Parse(Line, std::move(Words));
    } catch (const CLI::ParseError& E) {
        throw EUsage(UsageMessage(E.what(), Command));
    }
    return CollectOptions(Line, static_cast<std::size_t>(It - Commands().begin()));
}

void PrintUsage(std::ostream& Out) {
    const TCommandLine Line;
    Out << Line.Program.help();
}

void PrintCommandHelp(const TCommand& Command, std::ostream& Out) {
    const TCommandLine Line;
    for (const CLI::App* Sub : Line.Subcommands)
        if (Sub->get_name() == Command.Name)
            Out << Sub->help();
}

namespace {

// A usage error: one line naming the command, then where its help is.
int ReportUsage(std::ostream& Err, const std::string& Command, const std::string& Message) {
    const std::string Named = Command.empty() ? std::string(kProgram) : kProgram + (" " + Command);
    Err << Named << ": " << Message << "\nRun '" << Named << " --help' for more.\n";
    return ExitUsage;
}

} // namespace

int RunCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    if (Args.empty())
        return ReportUsage(Err, "", "name a command");
    if (Args.size() == 1 && Args[0] == kVersionFlag) {
        Out << kProgram << " " << KESTROM_VERSION << '\n';
        return ExitOk;
    }
    TCommandLine Line;
    bool Help = false;
    std::string Failure;
    try {
        Parse(Line, Args);
    } catch (const CLI::CallForHelp&) {
        Help = true;
    } catch (const CLI::ParseError& E) {
        Failure = E.what();
    }
    // The command is the first word; a run whose first word is none has no command.
    std::size_t Index = Line.Chosen();
    if (Index < Commands().size() && Commands()[Index].Name != Args[0])
        Index = Commands().size();
    if (Index == Commands().size()) {
        if (Help && Line.Program.get_help_ptr()->check_name(Args[0])) {
            Out << Line.Program.help();
            return ExitOk;
        }
        return ReportUsage(Err, "", "unknown command '" + Args[0] + "'");
    }
    const TCommand& Command = Commands()[Index];
    const CLI::App& Sub = *Line.Subcommands[Index];
    if (Help) {
        Out << Sub.help();
        return ExitOk;
    }
    try {
        if (!Failure.empty())
            throw EUsage(UsageMessage(Failure, Command));
        const TParsedOptions Options = CollectOptions(Line, Index);
        const int Code = Command.Run(Options, Out);
        // Results that never reached their reader (a full disk, a closed pipe) are no success.
        Out.flush();
        if (Code == ExitOk && !Out)
            throw EStandardOutput();
        return Code;
    } catch (const EStandardOutput& E) {
        Err << kProgram << " " << Command.Name << ": " << E.what() << '\n';
        return ExitFailure;
    } catch (const EUsage& E) {
        return ReportUsage(Err, Command.Name, text::EscapeControls(E.what()));
    } catch (const EConvertError& E) {
        return ReportUsage(Err, Command.Name, text::EscapeControls(E.what()));
    } catch (const std::bad_alloc&) {
        // What the memory guard could not foresee still gets a message, never a bare one.
        Err << "Недостаточно памяти для команды " << Command.Name << ".\n";
        return ExitFailure;
    } catch (const std::exception& E) {
        // The calculation's own messages ("Floating point overflow", ...), files that cannot be
        // read or written, and work too big for the memory. Names and texts from files may hold
        // control characters: they are shown escaped, never sent to the terminal.
        Err << text::EscapeControls(E.what()) << '\n';
        return ExitFailure;
    }
}

} // namespace kestrom::cli
