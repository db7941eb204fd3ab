# The Debian packages, built by CPack from the install components (scripts/package):
#   kestrom               app      the programs and the desktop files
#   libkestromcharts1     runtime  the chart library's shared libraries
#   libkestromcharts-dev  dev      headers, the unversioned links and the CMake package
#   libkestromcharts-doc  doc      the API reference and the example programs
# Library dependencies are computed from the binaries (dpkg-shlibdeps); the packages of this set
# depend on each other with the exact version. CPack writes no Multi-Arch field: scripts/package
# adds it.
set(KESTROM_HOMEPAGE "https://kestrom.c-seed-66ff0036.example/"
    CACHE STRING "The project's home page, for the packages and the metainfo")
set(KESTROM_MAINTAINER "Kestrom maintainers <maintainers@users.noreply.c-seed-66ff0036.example>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrom)
set(CPACK_PACKAGE_VENDOR "The Kestrom authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${KESTROM_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT ${KESTROM_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL app runtime dev doc)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_APP_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs need the library of this very build; dpkg-shlibdeps finds it here and leaves the
# dependency to the component dependency above.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_CURRENT_BINARY_DIR})
# libkestromcharts1 tells dpkg-shlibdeps of other packages what its libraries need.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_APP_PACKAGE_NAME kestrom)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION math)
# Charts name "Arial", drawn with Liberation Sans, which has its metrics.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "fonts-liberation")
# Qt's own dialogs and buttons in Russian, as the rest of the program.
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_COMPONENT_APP_DESCRIPTION "money-management calculator for a repeated trade
Kestrom finds the fraction of capital to risk on a repeated two-outcome
trade: it sweeps the fraction, reports the optimal F, the loss-making F and
the expectation, and plots the terminal wealth relative and the growth, the
outcome distribution and a simulated equity curve. Its risk page gives the
spread of outcomes and the probability of a deep drawdown for every fraction.
.
Its charts zoom, pan, read coordinates, take their looks from a settings
dialog, and are saved and opened as chart files (.ctg) and exported as text,
PNG, SVG or PDF. kestrom-cli runs the calculation and draws the charts
without a window.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkestromcharts${KESTROM_SOVERSION})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The dynamic linker's cache learns of the libraries when they come and go.
configure_file(packaging/libkestromcharts-triggers ${CMAKE_CURRENT_BINARY_DIR}/runtime/triggers
               COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/runtime/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Kestrom chart library
A chart library for C++ programs: series of points drawn as lines, markers
or columns, axis labels, captions, zoom and pan, chart files, and pictures as
PNG, SVG or PDF, on screen in a Qt 6 widget or without a window.
.
This package holds the shared libraries: libkestromcharts (series, settings,
layout and chart files, without a toolkit) and libkestromcharts-gui (the
chart widget and the painting of pictures with Qt 6).")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkestromcharts-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# A program built with the library compiles against Qt's headers and CMake packages too.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev, qt6-svg-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "cmake, g++, libkestromcharts-doc")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Kestrom chart library - development files
A chart library for C++ programs: series of points drawn as lines, markers
or columns, axis labels, captions, zoom and pan, chart files, and pictures as
PNG, SVG or PDF, on screen in a Qt 6 widget or without a window.
.
This package holds the headers, the unversioned library links and the CMake
package KestromCharts (find_package(KestromCharts), targets
KestromCharts::core and KestromCharts::gui).")

set(CPACK_DEBIAN_DOC_PACKAGE_NAME libkestromcharts-doc)
set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DOC_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DOC_DESCRIPTION "Kestrom chart library - documentation and examples
A chart library for C++ programs: series of points drawn as lines, markers
or columns, axis labels, captions, zoom and pan, chart files, and pictures as
PNG, SVG or PDF, on screen in a Qt 6 widget or without a window.
.
This package holds the API reference in HTML and example programs.")

# Documentation Debian asks of every package: its copyright and its changelog.
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
            ${CMAKE_CURRENT_BINARY_DIR}/changelog
    COMMAND ${KESTROM_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(kestrom_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
foreach(component app runtime dev doc)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright
                  ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

include(CPack)
