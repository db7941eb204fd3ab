#!/usr/bin/env bash
# The Debian package holds what a user and a program built on the chart library need: both
# programs, the desktop entry, the icons, the file types, the manual pages and copyright, the
# chart library with its headers and CMake package, and its dependencies as computed from the
# binaries; the private headers stay out.
#   tests/package/check_deb_files.sh kestrom_<version>_amd64.deb
# Skipped (exit 0 with a note) where the dpkg tools are missing.
set -euo pipefail
deb=$1
if ! command -v dpkg-deb >/dev/null; then
    echo "check_deb_files: skipped, dpkg-deb is missing"
    exit 0
fi
files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
failed=0
expect() {
    if ! grep -qxE "$1" <<<"$files"; then
        echo "check_deb_files: $deb lacks $1" >&2
        failed=1
    fi
}
refuse() {
    if grep -qE "$1" <<<"$files"; then
        echo "check_deb_files: $deb must not hold $(grep -E "$1" <<<"$files" | head -1)" >&2
        failed=1
    fi
}
expect /usr/bin/kestrom
expect /usr/bin/kestrom-cli
expect /usr/share/applications/kestrom.desktop
expect /usr/share/icons/hicolor/scalable/apps/kestrom.svg
expect /usr/share/icons/hicolor/scalable/mimetypes/application-x-kestrom-chart.svg
expect /usr/share/icons/hicolor/scalable/mimetypes/application-x-kestrom-options.svg
expect /usr/share/mime/packages/kestrom.xml
expect /usr/share/man/man1/kestrom.1.gz
expect /usr/share/man/man1/kestrom-cli.1.gz
expect /usr/share/doc/kestrom/copyright
expect '/usr/lib/(x86_64-linux-gnu/)?libkestrom_core\.a'
expect '/usr/lib/(x86_64-linux-gnu/)?libkestrom_gui\.a'
expect '/usr/lib/(x86_64-linux-gnu/)?cmake/KestromCharts/KestromChartsConfig\.cmake'
expect '/usr/lib/(x86_64-linux-gnu/)?cmake/KestromCharts/KestromChartsConfigVersion\.cmake'
expect '/usr/lib/(x86_64-linux-gnu/)?cmake/KestromCharts/KestromChartsTargets\.cmake'
expect /usr/include/kestrom/core/chart/graph_state.h
expect /usr/include/kestrom/gui/chart/graph_simple.h
# The calculator, the dialogs, the controls and the drawing internals are not the library's face.
refuse '^/usr/include/kestrom/(core/calc|gui/dialogs|gui/controls|gui/app/main_form)'
refuse '^/usr/include/kestrom/(core/render/canvas_wmf|gui/paint/line_raster)'
refuse '^/usr/local/'

depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc\\+\\+6 libqt6core6 libqt6widgets6 libqt6svg6 fonts-liberation; do
    if ! grep -qE "(^|, )$package( |,|$)" <<<"$depends"; then
        echo "check_deb_files: Depends lacks $package: $depends" >&2
        failed=1
    fi
done
if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "check_deb_files: $deb holds what it should"
