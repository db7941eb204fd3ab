# Precompiled headers for the targets whose files all parse the same large headers again: Qt
# Widgets and GoogleTest. In the test suites, which are compiled without optimisation, parsing is
# most of a file's compile time. (CLI11 and nlohmann-json are not worth it: a file that includes
# them through a precompiled header emits their inline code whether it uses it or not.) A build through ccache leaves them out, as
# ccache does not cache a compilation that uses a precompiled header unless it is told to be
# sloppy about it.
option(KESTROM_PCH "Precompile the Qt headers of the widget targets (not with ccache)" ON)
if(KESTROM_PCH AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(KESTROM_QT_PCH <QApplication> <QCheckBox> <QDialog> <QImage> <QLabel> <QLineEdit>
        <QPainter> <QPushButton> <QString> <QWidget> <string> <vector>)
    target_precompile_headers(kestrom_gui PRIVATE ${KESTROM_QT_PCH})
    target_precompile_headers(kestrom_calc_gui PRIVATE ${KESTROM_QT_PCH})
    target_precompile_headers(kestrom_gui_tests PRIVATE ${KESTROM_QT_PCH} <gtest/gtest.h>)
    foreach(suite kestrom_core_tests kestrom_calc_tests)
        target_precompile_headers(${suite} PRIVATE <gtest/gtest.h> <algorithm> <cmath> <cstring>
                                  <filesystem> <limits> <string> <vector>)
    endforeach()
endif()
