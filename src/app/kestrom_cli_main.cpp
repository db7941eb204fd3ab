// kestrom-cli: the calculator and its charts without a window. Commands are in src/app/cli.
#include "app/cli/commands.h"

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>

namespace {

// A standard stream the caller closed gets a placeholder open for reading only: the next file the
// program opens cannot take its number, so output meant for the stream fails as it should instead
// of landing in that file, and /dev/stdout is refused instead of being replaced.
void HoldClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (::open("/dev/null", O_RDONLY | O_CLOEXEC) != fd)
            ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
}

} // namespace

int main(int argc, char** argv) {
    HoldClosedStandardStreams();
    const std::vector<std::string> Args(argv + 1, argv + argc);
    return kestrom::cli::RunCli(Args, std::cout, std::cerr);
}
