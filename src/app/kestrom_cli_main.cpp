// kestrom-cli: the calculator and its charts without a window. Commands are in src/app/cli.
#include "app/cli/commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> Args(argv + 1, argv + argc);
    return kestrom::cli::RunCli(Args, std::cout, std::cerr);
}
