#!/usr/bin/env bash
# Builds the Debian package with CPack and prints its path on the last line.
#
#   scripts/package.sh               # a release build of the programs alone, in build-package/
#   scripts/package.sh --tree DIR    # the package of a tree already built (CI: the one its tests use)
#
# Install it with: apt-get install ./build-package/package/sorvane_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."

tree=
while [ $# -gt 0 ]; do
    case "$1" in
    --tree) tree=$2; shift 2 ;;
    *) echo "usage: $0 [--tree DIR]" >&2; exit 2 ;;
    esac
done

scripts/install-deps.sh
if [ -z "$tree" ]; then
    tree=build-package
    if [ ! -f "$tree/build.ninja" ]; then
        cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    fi
fi
if [ ! -f "$tree/CPackConfig.cmake" ]; then
    echo "$tree is not a configured build tree" >&2
    exit 2
fi
cmake --build "$tree" -j "$(nproc)"

out="$tree/package"
rm -f "$out"/sorvane_*.deb
(cd "$tree" && cpack -G DEB -B package)
deb=$(ls "$out"/sorvane_*.deb)
echo "$deb"
