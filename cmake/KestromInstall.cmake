# Install rules in four components, one a Debian package:
#   app      the two programs, desktop entry, icons, file types, AppStream metainfo, manual pages
#   runtime  the chart library's shared libraries (libkestromcharts, libkestromcharts-gui)
#   dev      the headers a program needs to fill series and show or export a chart, the unversioned
#            library links and the CMake package KestromCharts, so that another program can say
#            find_package(KestromCharts) and link KestromCharts::gui
#   doc      the API reference (when doxygen is there) and the example programs
# The static libraries kestrom_core, kestrom_paint and kestrom_gui are built for the tests, for
# kestrom-cli and for whoever wants to link them from a build tree; they are not installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The chart library under the names the package gives it, for builds inside this tree as well.
# The shared libraries are made of the static libraries' objects, so those are position independent.
set_target_properties(kestrom_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
set_target_properties(kestrom_paint kestrom_gui PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(KestromCharts::core ALIAS kestromcharts)
# The headers are C++20; a program that includes them compiles as C++20 at least.
target_compile_features(kestrom_core PUBLIC cxx_std_20)
add_library(KestromCharts::gui ALIAS kestromcharts-gui)

# The public headers, chosen one by one: series, series list and axis labels, the settings record
# and fonts, the renderer and its picture, the chart state with its files, and the chart widget
# with the functions that paint and export its picture. The calculator, the dialogs, the custom
# controls, the gesture machinery and the file helpers stay private; the chart widget's image area
# and pop-up menu are public, as its accessors return them. Every header here includes only
# headers of this list (scripts/test compiles each one on its own against an install).
set(KESTROM_PUBLIC_HEADERS
    core/errors.h
    core/series/func_for_graph.h
    core/series/series_index.h
    core/series/value_block.h
    core/series/list_funcs.h
    core/series/series_ref.h
    core/series/legends_axis.h
    core/render/extended.h
    core/render/font_rec.h
    core/render/graph_environment.h
    core/render/axis.h
    core/render/graph_extension.h
    core/render/date_ticks.h
    core/render/draw_params.h
    core/render/metafile.h
    core/render/picture_layout.h
    core/render/text_metrics.h
    core/render/custom_graph.h
    core/chart/scroll_mapping.h
    core/chart/world_point.h
    core/chart/zoom_history.h
    core/chart/cursor_values.h
    core/chart/graph_state.h
    core/chart/chart_file.h
    core/files/atomic_file.h
    core/files/options_file.h
    core/text/cp1251.h
    gui/support/error_display.h
    gui/support/file_dialogs.h
    gui/chart/chart_print.h
    gui/chart/graph_image.h
    gui/chart/graph_menu.h
    gui/chart/graph_simple.h
    gui/chart/kestrom_chart.h
    gui/chart/qt_text.h
    gui/paint/metafile_painter.h
    gui/paint/picture_file.h
    gui/paint/qt_text_metrics.h)
foreach(header IN LISTS KESTROM_PUBLIC_HEADERS)
    cmake_path(GET header PARENT_PATH folder)
    install(FILES src/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestromcharts/${folder}
            COMPONENT dev)
endforeach()

install(TARGETS kestrom kestrom-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
install(TARGETS kestrom-cli-pictures LIBRARY DESTINATION ${KESTROM_PICTURES_DIR} COMPONENT app)
install(TARGETS kestromcharts kestromcharts-gui EXPORT KestromChartsTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)

set(KESTROM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KestromCharts)
install(EXPORT KestromChartsTargets NAMESPACE KestromCharts:: DESTINATION ${KESTROM_CMAKE_DIR}
        COMPONENT dev)
configure_package_config_file(cmake/KestromChartsConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/KestromChartsConfig.cmake
    INSTALL_DESTINATION ${KESTROM_CMAKE_DIR})
# 0.x releases may change the library between minor versions.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/KestromChartsConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/KestromChartsConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/KestromChartsConfigVersion.cmake
        DESTINATION ${KESTROM_CMAKE_DIR} COMPONENT dev)

# ---- the desktop: menu entry, icons, file types, manual pages ----
set(KESTROM_DESKTOP_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
install(FILES ${KESTROM_DESKTOP_DIR}/kestrom.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
install(FILES ${KESTROM_DESKTOP_DIR}/app.kestrom.kestrom.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT app)
install(FILES ${KESTROM_DESKTOP_DIR}/kestrom-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kestrom.xml COMPONENT app)
install(FILES ${KESTROM_DESKTOP_DIR}/icons/kestrom.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT app)
# Bitmaps for menus and stores that do not draw SVG, rendered from kestrom.svg.
foreach(size 48x48 256x256)
    install(FILES ${KESTROM_DESKTOP_DIR}/icons/${size}/kestrom.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps COMPONENT app)
endforeach()
install(FILES ${KESTROM_DESKTOP_DIR}/icons/application-x-kestrom-chart.svg
              ${KESTROM_DESKTOP_DIR}/icons/application-x-kestrom-options.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes COMPONENT app)
# Small label and captions files for kestrom-cli render and plot.
install(FILES examples/files/x.leg examples/files/y.leg examples/files/caps.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrom/examples COMPONENT app)
# Manual pages are shipped compressed, reproducibly (no name or time stamp in the gzip header).
find_program(KESTROM_GZIP gzip REQUIRED)
foreach(page kestrom.1 kestrom-cli.1)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E copy ${KESTROM_DESKTOP_DIR}/man/${page}
                ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
        COMMAND ${KESTROM_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
        DEPENDS ${KESTROM_DESKTOP_DIR}/man/${page}
        VERBATIM)
    list(APPEND KESTROM_MAN_PAGES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(kestrom_man ALL DEPENDS ${KESTROM_MAN_PAGES})
install(FILES ${KESTROM_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT app)

# ---- the library's documentation: the example programs and the API reference ----
install(DIRECTORY examples/chart-demo examples/chart-headless examples/chart-live
                  examples/chart-features
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libkestromcharts-doc/examples COMPONENT doc)
include(cmake/KestromDocs.cmake)
