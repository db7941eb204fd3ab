#include "app/cli/commands.h"

#include "core/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace kestrom::cli {

// One line per command; each is defined in its cmd_<name>.cpp.
TCommand CalcCommand();
TCommand EquityCommand();
TCommand OptionsCommand();
TCommand PlotCommand();
TCommand RenderCommand();
TCommand ExportCommand();

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> Table = {
        CalcCommand(),   EquityCommand(), PlotCommand(),
        RenderCommand(), ExportCommand(), OptionsCommand(),
    };
    return Table;
}

namespace {

const TCommand* FindCommand(std::string_view Name) {
    for (const TCommand& C : Commands())
        if (C.Name == Name)
            return &C;
    return nullptr;
}

const TOptionSpec* FindOption(const TCommand& Command, std::string_view Name) {
    for (const TOptionSpec& O : Command.Options)
        if (O.Name == Name)
            return &O;
    return nullptr;
}

bool IsHelp(std::string_view Arg) {
    return Arg == "--help" || Arg == "-h";
}

void PrintOptions(const TCommand& Command, std::ostream& Out) {
    std::size_t Width = 0;
    std::vector<std::string> Heads;
    for (const TOptionSpec& O : Command.Options) {
        std::string Head = "--" + O.Name;
        if (!O.ValueName.empty())
            Head += " " + O.ValueName;
        Width = std::max(Width, Head.size());
        Heads.push_back(std::move(Head));
    }
    for (std::size_t k = 0; k < Heads.size(); ++k)
        Out << "  " << Heads[k] << std::string(Width - Heads[k].size() + 2, ' ')
            << Command.Options[k].Help << '\n';
    Out << "  --help" << std::string(Width > 6 ? Width - 6 + 2 : 2, ' ')
        << "show this help and exit\n";
}

std::string CommandSynopsis(const TCommand& Command) {
    std::string S = "kestrom-cli " + Command.Name;
    if (!Command.Argument.empty())
        S += " " + Command.Argument;
    for (const TOptionSpec& O : Command.Options)
        S += " [--" + O.Name + (O.ValueName.empty() ? "" : " " + O.ValueName) + "]";
    return S;
}

} // namespace

bool TParsedOptions::Has(std::string_view Name) const {
    return FValues.find(Name) != FValues.end();
}

std::string TParsedOptions::Text(std::string_view Name, std::string_view Default) const {
    auto It = FValues.find(Name);
    return It == FValues.end() ? std::string(Default) : It->second;
}

double TParsedOptions::Float(std::string_view Name, double Default) const {
    auto It = FValues.find(Name);
    return It == FValues.end() ? Default : text::ParseFloat(It->second, '.');
}

int TParsedOptions::Int(std::string_view Name, int Default) const {
    auto It = FValues.find(Name);
    return It == FValues.end() ? Default : text::ParseInt(It->second);
}

std::uint64_t TParsedOptions::UInt64(std::string_view Name, std::uint64_t Default) const {
    auto It = FValues.find(Name);
    if (It == FValues.end())
        return Default;
    const std::string& S = It->second;
    std::uint64_t V = 0;
    const auto [End, Ec] = std::from_chars(S.data(), S.data() + S.size(), V);
    if (S.empty() || Ec != std::errc() || End != S.data() + S.size())
        throw EConvertError("'" + S + "' is not a valid integer value");
    return V;
}

TParsedOptions ParseOptions(const TCommand& Command, const std::vector<std::string>& Args) {
    TParsedOptions Parsed;
    for (std::size_t k = 0; k < Args.size(); ++k) {
        const std::string& Arg = Args[k];
        if (Arg.size() < 3 || Arg.compare(0, 2, "--") != 0) {
            if (Command.Argument.empty() || !Parsed.Argument().empty() || Arg.empty())
                throw EUsage("unexpected argument '" + Arg + "'");
            Parsed.SetArgument(Arg);
            continue;
        }
        std::string Name = Arg.substr(2);
        std::string Value;
        bool Inline = false;
        if (const auto Eq = Name.find('='); Eq != std::string::npos) {
            Value = Name.substr(Eq + 1);
            Name.resize(Eq);
            Inline = true;
        }
        const TOptionSpec* Spec = FindOption(Command, Name);
        if (!Spec)
            throw EUsage("unknown option '--" + Name + "'");
        if (Spec->ValueName.empty()) {
            if (Inline)
                throw EUsage("option '--" + Name + "' takes no value");
        } else if (!Inline) {
            // The next argument is the value even when it starts with '-': "--loss -1".
            if (k + 1 >= Args.size())
                throw EUsage("option '--" + Name + "' needs a value");
            Value = Args[++k];
        }
        Parsed.Set(std::move(Name), std::move(Value));
    }
    return Parsed;
}

void PrintUsage(std::ostream& Out) {
    Out << "Usage: kestrom-cli <command> [options]\n"
           "       kestrom-cli <command> --help\n\n"
           "Runs the optimal-f calculation and draws its charts without a window. Numbers are\n"
           "written and read with '.' as the decimal point. Exit codes: 0 success, 1 a failed\n"
           "calculation or a file that cannot be read or written, 2 a bad command line.\n\n"
           "Commands:\n";
    std::size_t Width = 0;
    for (const TCommand& C : Commands())
        Width = std::max(Width, C.Name.size());
    for (const TCommand& C : Commands())
        Out << "  " << C.Name << std::string(Width - C.Name.size() + 2, ' ') << C.Summary << '\n';
    for (const TCommand& C : Commands()) {
        Out << "\n" << CommandSynopsis(C) << "\n";
        PrintOptions(C, Out);
    }
}

void PrintCommandHelp(const TCommand& Command, std::ostream& Out) {
    Out << "Usage: " << CommandSynopsis(Command) << "\n\n" << Command.Summary << "\n\nOptions:\n";
    PrintOptions(Command, Out);
}

int RunCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    if (Args.empty()) {
        PrintUsage(Err);
        return ExitUsage;
    }
    if (IsHelp(Args[0])) {
        PrintUsage(Out);
        return ExitOk;
    }
    const TCommand* Command = FindCommand(Args[0]);
    if (!Command) {
        Err << "kestrom-cli: unknown command '" << Args[0] << "'\n\n";
        PrintUsage(Err);
        return ExitUsage;
    }
    const std::vector<std::string> Rest(Args.begin() + 1, Args.end());
    for (const std::string& Arg : Rest)
        if (IsHelp(Arg)) {
            PrintCommandHelp(*Command, Out);
            return ExitOk;
        }
    try {
        const TParsedOptions Options = ParseOptions(*Command, Rest);
        const int Code = Command->Run(Options, Out);
        // Results that never reached their reader (a full disk, a closed pipe) are no success.
        Out.flush();
        if (Code == ExitOk && !Out) {
            Err << "kestrom-cli " << Command->Name << ": cannot write the output\n";
            return ExitFailure;
        }
        return Code;
    } catch (const EUsage& E) {
        Err << "kestrom-cli " << Command->Name << ": " << E.what() << "\n\n";
        PrintCommandHelp(*Command, Err);
        return ExitUsage;
    } catch (const EConvertError& E) {
        Err << E.what() << '\n';
        return ExitUsage;
    } catch (const std::exception& E) {
        // The calculation's own messages ("Floating point overflow", ...), and running out of
        // memory for an absurd trade count.
        Err << E.what() << '\n';
        return ExitFailure;
    }
}

std::string JsonString(std::string_view Text) {
    std::string S = "\"";
    for (const char Ch : Text) {
        const auto U = static_cast<unsigned char>(Ch);
        switch (Ch) {
        case '"':
            S += "\\\"";
            break;
        case '\\':
            S += "\\\\";
            break;
        case '\n':
            S += "\\n";
            break;
        case '\r':
            S += "\\r";
            break;
        case '\t':
            S += "\\t";
            break;
        default:
            if (U < 0x20) {
                char Buf[8];
                std::snprintf(Buf, sizeof Buf, "\\u%04x", U);
                S += Buf;
            } else {
                S += Ch; // UTF-8 passes through
            }
        }
    }
    return S + "\"";
}

std::string JsonNumber(double Value) {
    return std::isfinite(Value) ? text::FormatShortest(Value) : std::string("null");
}

} // namespace kestrom::cli
