#pragma once
// Runs the headless program as a user would, through the shell, and collects what it printed.
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace kestrom::cli_test {

struct TRun {
    int Code = -1;
    std::string Out; // stdout and stderr together
};

// Args are passed to the shell as written, so they may redirect or pipe.
inline TRun RunProgram(const std::string& Program, const std::string& Args) {
    TRun R;
    const std::string Command = Program + " " + Args + " 2>&1";
    FILE* Pipe = ::popen(Command.c_str(), "r");
    if (!Pipe)
        return R;
    std::array<char, 4096> Buf{};
    std::size_t N;
    while ((N = std::fread(Buf.data(), 1, Buf.size(), Pipe)) > 0)
        R.Out.append(Buf.data(), N);
    const int Status = ::pclose(Pipe);
    R.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return R;
}

inline TRun RunCli(const std::string& Args) {
    return RunProgram(KESTROM_CLI, Args);
}

} // namespace kestrom::cli_test
