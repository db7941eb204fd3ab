#!/usr/bin/env bash
# The four Debian packages hold what they should and depend as they should:
#   kestrom               the programs (and kestrom-cli's private picture module), desktop entry,
#                         icons, file types, metainfo, manual pages; depends on the exact
#                         libkestromcharts1
#   libkestromcharts1     the shared libraries with their SONAMEs in the multiarch folder, nothing
#                         else; Multi-Arch: same
#   libkestromcharts-dev  headers, the unversioned links, the CMake package; Multi-Arch: same;
#                         depends on qt6-base-dev, qt6-svg-dev and the exact libkestromcharts1
#   libkestromcharts-doc  the API reference and the examples; Architecture: all
# Private headers stay out, and every package has its copyright and changelog.
#   tests/package/check_debs.sh kestrom_*.deb libkestromcharts1_*.deb libkestromcharts-dev_*.deb \
#       libkestromcharts-doc_*.deb
# Skipped (exit 0 with a note) where the dpkg tools are missing.
set -euo pipefail
if ! command -v dpkg-deb >/dev/null; then
    echo "check_debs: skipped, dpkg-deb is missing"
    exit 0
fi
if [ $# -ne 4 ]; then
    echo "usage: check_debs.sh APP.deb RUNTIME.deb DEV.deb DOC.deb" >&2
    exit 2
fi
app=$1 runtime=$2 dev=$3 doc=$4
failed=0
fail() {
    echo "check_debs: $*" >&2
    failed=1
}
files_of() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
expect() { # DEB REGEX: some file of DEB matches the whole REGEX
    grep -qxE "$2" <<<"$(files_of "$1")" || fail "$1 lacks $2"
}
refuse() { # DEB REGEX: no file of DEB matches REGEX
    local hit
    hit=$(grep -E "$2" <<<"$(files_of "$1")" | head -1 || true)
    [ -z "$hit" ] || fail "$1 must not hold $hit"
}
field() { dpkg-deb -f "$1" "$2"; }
depends_on() { # DEB PACKAGE-REGEX: Depends names it
    grep -qE "(^|, )$2( |,|$)" <<<"$(field "$1" Depends)" ||
        fail "$1: Depends lacks $2: $(field "$1" Depends)"
}

for deb in "$app" "$runtime" "$dev" "$doc"; do
    package=$(field "$deb" Package)
    expect "$deb" "/usr/share/doc/$package/copyright"
    expect "$deb" "/usr/share/doc/$package/changelog\.gz"
    refuse "$deb" '^/usr/local/'
    [ -n "$(field "$deb" Homepage)" ] || fail "$deb has no Homepage"
    [ -n "$(field "$deb" Maintainer)" ] || fail "$deb has no Maintainer"
done
[ "$(field "$app" Package)" = kestrom ] || fail "$app is not kestrom"
[ "$(field "$runtime" Package)" = libkestromcharts1 ] || fail "$runtime is not libkestromcharts1"
[ "$(field "$dev" Package)" = libkestromcharts-dev ] || fail "$dev is not libkestromcharts-dev"
[ "$(field "$doc" Package)" = libkestromcharts-doc ] || fail "$doc is not libkestromcharts-doc"
version=$(field "$runtime" Version)
arch=$(field "$runtime" Architecture)
multiarch=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
lib="/usr/lib/$multiarch"

# ---- kestrom ----
for f in /usr/bin/kestrom /usr/bin/kestrom-cli /usr/share/applications/kestrom.desktop \
    /usr/share/metainfo/app.kestrom.kestrom.metainfo.xml /usr/share/icons/hicolor/scalable/apps/kestrom.svg \
    /usr/share/icons/hicolor/48x48/apps/kestrom.png /usr/share/icons/hicolor/256x256/apps/kestrom.png \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-kestrom-chart.svg \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-kestrom-options.svg \
    /usr/share/mime/packages/kestrom.xml /usr/share/man/man1/kestrom.1.gz \
    /usr/share/man/man1/kestrom-cli.1.gz /usr/share/doc/kestrom/examples/x.leg \
    /usr/share/doc/kestrom/examples/caps.txt; do
    expect "$app" "${f//./\\.}"
done
refuse "$app" '^/usr/include/'
# Of the library folders the programs' package holds the command-line program's private picture
# module alone; the chart library's shared libraries are libkestromcharts1's.
expect "$app" "${lib//./\\.}/kestrom/kestrom-cli-pictures\.so"
stray=$(files_of "$app" | grep '^/usr/lib/' |
    grep -vxE "/usr/lib/|$lib/|$lib/kestrom/|$lib/kestrom/kestrom-cli-pictures\.so" | head -1 || true)
[ -z "$stray" ] || fail "$app must not hold $stray"
for package in libc6 libstdc\\+\\+6 libqt6core6 libqt6widgets6 fonts-liberation; do
    depends_on "$app" "$package"
done
depends_on "$app" "libkestromcharts1 \(= ${version//./\\.}\)"

# ---- libkestromcharts1 ----
[ "$(field "$runtime" Multi-Arch)" = same ] || fail "$runtime is not Multi-Arch: same"
[ "$(field "$runtime" Section)" = libs ] || fail "$runtime is not in section libs"
for name in kestromcharts kestromcharts-gui; do
    expect "$runtime" "$lib/lib$name\.so\.1"
    expect "$runtime" "$lib/lib$name\.so\.1\.[0-9.]+"
done
refuse "$runtime" '^/usr/(bin|include|share/(man|applications|icons))/|\.so$|\.a$|/cmake/'
for package in libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do
    depends_on "$runtime" "$package"
done
# The SONAMEs, read from the libraries themselves, and the shlibs file that names them.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -R "$runtime" "$unpacked/runtime"
for name in kestromcharts kestromcharts-gui; do
    real=$(ls "$unpacked/runtime$lib/lib$name.so.1."* 2>/dev/null | head -1)
    if [ -z "$real" ]; then
        fail "$runtime: no lib$name.so.1.*"
        continue
    fi
    soname=$(objdump -p "$real" | awk '$1 == "SONAME" {print $2}')
    [ "$soname" = "lib$name.so.1" ] || fail "lib$name has the SONAME '$soname'"
    grep -qx "lib$name 1 libkestromcharts1 (>= $version)" "$unpacked/runtime/DEBIAN/shlibs" ||
        fail "$runtime: shlibs lacks lib$name"
    # The core library is free of any toolkit.
    if [ "$name" = kestromcharts ] && objdump -p "$real" | grep 'NEEDED.*Qt' >/dev/null; then
        fail "libkestromcharts links Qt"
    fi
    # The chart library alone: none of the calculator's classes and functions.
    calculator=$(objdump -T -C "$real" | grep -E 'TCalculatorCharts|TRiskCharts|TForm1|CalcTWR' |
        head -1 || true)
    [ -z "$calculator" ] || fail "lib$name holds the calculator: $calculator"
done
grep -q 'activate-noawait ldconfig' "$unpacked/runtime/DEBIAN/triggers" 2>/dev/null ||
    fail "$runtime does not trigger ldconfig"

# ---- libkestromcharts-dev ----
[ "$(field "$dev" Multi-Arch)" = same ] || fail "$dev is not Multi-Arch: same"
for name in kestromcharts kestromcharts-gui; do
    expect "$dev" "$lib/lib$name\.so"
done
for f in KestromChartsConfig KestromChartsConfigVersion KestromChartsTargets; do
    expect "$dev" "$lib/cmake/KestromCharts/$f\.cmake"
done
expect "$dev" /usr/include/kestromcharts/core/chart/graph_state.h
expect "$dev" /usr/include/kestromcharts/gui/chart/graph_simple.h
expect "$dev" /usr/include/kestromcharts/gui/chart/kestrom_chart.h
# The calculator, the dialogs, the controls and the drawing internals are not the library's face.
refuse "$dev" '^/usr/include/kestromcharts/(calculator|gui/dialogs|gui/controls)/'
refuse "$dev" '^/usr/include/kestromcharts/(core/render/canvas_wmf|gui/paint/line_raster)'
refuse "$dev" '\.so\.[0-9]|\.a$|^/usr/bin/'
for package in qt6-base-dev qt6-svg-dev; do
    depends_on "$dev" "$package"
done
depends_on "$dev" "libkestromcharts1 \(= ${version//./\\.}\)"

# ---- libkestromcharts-doc ----
[ "$(field "$doc" Architecture)" = all ] || fail "$doc is not Architecture: all"
for example in chart-demo chart-headless chart-live chart-features; do
    expect "$doc" "/usr/share/doc/libkestromcharts-doc/examples/$example/main\.cpp"
    expect "$doc" "/usr/share/doc/libkestromcharts-doc/examples/$example/CMakeLists\.txt"
done
if [ "${KESTROM_EXPECT_API_REFERENCE:-1}" = 1 ]; then
    expect "$doc" /usr/share/doc/libkestromcharts-doc/html/index\.html
fi
refuse "$doc" '^/usr/(bin|lib|include)/'

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "check_debs: the four packages hold and depend on what they should"
