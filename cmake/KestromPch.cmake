# Precompiled headers for the targets whose files all parse the same large headers again: the
# standard library's, Qt Widgets' and GoogleTest's. Parsing is most of a file's compile time in the
# test suites, which are compiled without optimisation, and half of it in the toolkit-free
# libraries. (CLI11 and nlohmann-json are not worth it: a file that includes them through a
# precompiled header emits their inline code whether it uses it or not.) A build through ccache
# leaves them out, as ccache does not cache a compilation that uses a precompiled header unless it
# is told to be sloppy about it.
option(KESTROM_PCH "Precompile the common headers of the larger targets (not with ccache)" ON)

set(KESTROM_STD_PCH <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <functional>
    <limits> <memory> <optional> <string> <string_view> <vector>)
set(KESTROM_QT_PCH <QApplication> <QCheckBox> <QDialog> <QImage> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QString> <QWidget> <string> <vector>)

# kestrom_precompile(TARGET HEADER...): TARGET's files start from HEADER... precompiled.
function(kestrom_precompile target)
    if(KESTROM_PCH AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()
