# The Debian package, built by CPack (scripts/package): both programs, the desktop entry, icons and
# file types, and the chart library with its CMake package, so that the example builds against an
# installed Kestrom. Library dependencies are computed from the binaries (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrom)
set(CPACK_PACKAGE_VENDOR "Kestrom")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "Kestrom maintainers <maintainers@users.noreply.c-seed-66ff0036.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "money-management calculator with its own chart library")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrom finds the fraction of capital to risk on a repeated two-outcome
trade: it sweeps the fraction, reports the optimal F, the loss-making F and
the expectation, and plots the terminal wealth relative and the growth, the
outcome distribution and a simulated equity curve.

Its charts zoom, pan, read coordinates, take their looks from a settings
dialog, and are saved and opened as chart files (.ctg) and exported as text,
PNG, SVG or PDF. kestrom-cli runs the calculation and draws the charts
without a window.

The chart library is included for other programs: headers, static libraries
and the CMake package KestromCharts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Charts name "Arial", drawn with Liberation Sans, which has its metrics.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# Qt's own dialogs and buttons in Russian, as the rest of the program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# What a program that uses the chart library builds with.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, g++, qt6-base-dev, qt6-svg-dev")

# Documentation Debian asks of every package.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrom)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
            ${CMAKE_CURRENT_BINARY_DIR}/changelog
    COMMAND ${KESTROM_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(kestrom_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrom)

include(CPack)
