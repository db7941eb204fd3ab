# Precompiled headers for the targets whose sources are mostly Qt Widgets: each of their files
# otherwise parses the same large Qt headers again. A build through ccache leaves them out, as
# ccache does not cache a compilation that uses a precompiled header unless it is told to be
# sloppy about it.
option(KESTROM_PCH "Precompile the Qt headers of the widget targets (not with ccache)" ON)
if(KESTROM_PCH AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(KESTROM_QT_PCH <QApplication> <QCheckBox> <QDialog> <QImage> <QLabel> <QLineEdit>
        <QPainter> <QPushButton> <QString> <QWidget> <string> <vector>)
    target_precompile_headers(kestrom_gui PRIVATE ${KESTROM_QT_PCH})
    target_precompile_headers(kestrom_calc_gui PRIVATE ${KESTROM_QT_PCH})
    target_precompile_headers(kestrom_gui_tests PRIVATE ${KESTROM_QT_PCH} <gtest/gtest.h>)
endif()
