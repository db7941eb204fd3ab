#include "calculator/window/application.h"
#include "calculator/window/main_form.h"

// ---- chart files on the command line ----
#include "calculator/window/chart_window.h"
#include "calculator/window/start_arguments.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ArgumentsOf(int argc, char* argv[]) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

} // namespace
// ---- end of chart files on the command line ----

int main(int argc, char* argv[]) {
    // ---- chart files on the command line ----
    using TKind = kestrom::TStartArguments::TKind;
    // Help and version need no display, so they are answered before Qt starts.
    const TKind early = kestrom::ParseStartArguments(ArgumentsOf(argc, argv)).Kind;
    if (early == TKind::Help) {
        std::cout << kestrom::StartUsage();
        return 0;
    }
    if (early == TKind::Version) {
        std::cout << "kestrom " KESTROM_VERSION "\n";
        return 0;
    }
    // ---- end of chart files on the command line ----

    kestrom::TApplication app(argc, argv);

    // ---- chart files on the command line ----
    // Qt has taken its own options out of argv by now.
    const kestrom::TStartArguments start = kestrom::ParseStartArguments(ArgumentsOf(argc, argv));
    if (start.Kind == TKind::Error) {
        std::cerr << "kestrom: " << start.Error << "\nRun 'kestrom --help' for more.\n";
        return 2;
    }
    if (start.Kind == TKind::Charts) {
        const auto windows =
            kestrom::OpenChartWindows(start.Files, kestrom::MessageBoxOpenErrorDisplay());
        if (windows.empty())
            return 1;
        return kestrom::TApplication::exec();
    }
    // ---- end of chart files on the command line ----

    kestrom::TForm1 form;
    form.show();
    return kestrom::TApplication::exec();
}
