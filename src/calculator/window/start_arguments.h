#pragma once
// The window program's command line: `kestrom` alone starts the calculator; `kestrom FILE.ctg
// [FILE2.ctg ...]` opens each chart file in a window of its own. File names are kept as the bytes
// they are, so a name in any encoding reaches the file system unchanged. Qt's own options
// (-platform, -style, ...) are taken out by the application object before the rest is read here.
// It only reads the arguments; opening the windows is the program's business.
#include <filesystem>
#include <string>
#include <vector>

namespace kestrom {

struct TStartArguments {
    enum class TKind { Calculator, Charts, Help, Version, Error };
    TKind Kind = TKind::Calculator;
    std::vector<std::filesystem::path> Files; // Charts: the files, in command-line order
    std::string Error;                        // Error: what is wrong with the command line
};

// Args without the program's name. "--help" or "-h" and "--version" win over everything else;
// "--" makes every later argument a file name, even one that begins with '-'.
TStartArguments ParseStartArguments(const std::vector<std::string>& Args);

// The text of --help.
std::string StartUsage();

} // namespace kestrom
