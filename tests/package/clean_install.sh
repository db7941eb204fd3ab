#!/usr/bin/env bash
# The four packages on a clean Debian 12: a minimal system made with debootstrap in a folder gets
# them with apt (which brings their dependencies and nothing of this machine's), then
#   - kestrom-cli --version answers and `kestrom-cli plot` draws a chart through the installed
#     shared library;
#   - every example from libkestromcharts-doc builds with cmake against the installed
#     libkestromcharts-dev, and chart-demo draws its picture headless;
#   - removing the packages leaves none of their files behind.
# Needs root, debootstrap and Debian's mirror; takes some minutes and 1.5 GB of disk. Not part of
# scripts/test: it is the packager's check before a release.
#   tests/package/clean_install.sh ROOT_FOLDER kestrom_*.deb libkestromcharts1_*.deb \
#       libkestromcharts-dev_*.deb libkestromcharts-doc_*.deb
set -euo pipefail
if [ $# -ne 5 ]; then
    echo "usage: clean_install.sh ROOT_FOLDER APP.deb RUNTIME.deb DEV.deb DOC.deb" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "clean_install: needs root (debootstrap and chroot)" >&2
    exit 2
fi
root=$1
shift
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
        tail -20 "$root.debootstrap.log" >&2
        exit 1
    }
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/tmp/debs"
cp "$@" "$root/tmp/debs/"
mount --bind /proc "$root/proc"
mount --bind /dev/pts "$root/dev/pts"
trap 'umount "$root/dev/pts" "$root/proc"' EXIT
mkdir -p -m 700 "$root/tmp/runtime"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR=/tmp/runtime "$@"; }

echo "== install"
in_root apt-get update -qq
in_root sh -c 'apt-get install -y -qq /tmp/debs/*.deb >/tmp/install.log 2>&1' || {
    tail -30 "$root/tmp/install.log" >&2
    exit 1
}

echo "== programs"
in_root kestrom-cli --version
in_root kestrom --version
in_root kestrom-cli plot --tab twr --out /tmp/twr.png >/dev/null
[ "$(head -c 8 "$root/tmp/twr.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]

echo "== examples against the installed library"
in_root apt-get install -y -qq --no-install-recommends cmake g++ ninja-build >/dev/null
examples=/usr/share/doc/libkestromcharts-doc/examples
for example in $(in_root ls "$examples"); do
    [ -f "$root$examples/$example/CMakeLists.txt" ] || continue
    in_root rm -rf "/tmp/build-$example"
    in_root cmake -S "$examples/$example" -B "/tmp/build-$example" -G Ninja >/dev/null
    in_root cmake --build "/tmp/build-$example" >/dev/null
    echo "built $example"
done
in_root /tmp/build-chart-demo/chart-demo --png /tmp/demo.png
[ "$(head -c 8 "$root/tmp/demo.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]

echo "== removal"
listed=$(in_root dpkg -L kestrom libkestromcharts1 libkestromcharts-dev libkestromcharts-doc |
    sort -u)
in_root apt-get purge -y -qq kestrom libkestromcharts1 libkestromcharts-dev libkestromcharts-doc \
    >/dev/null
left=0
while IFS= read -r path; do
    # Folders that other packages share stay; any file left is a fault.
    if [ -n "$path" ] && [ -e "$root$path" ] && [ ! -d "$root$path" ]; then
        echo "left behind: $path" >&2
        left=1
    fi
done <<<"$listed"
[ "$left" -eq 0 ]
echo "clean_install: the four packages installed, worked and went cleanly"
