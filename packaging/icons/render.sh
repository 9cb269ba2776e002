#!/usr/bin/env bash
# Renders the PNG sizes of the menu icons from their SVG (needs rsvg-convert: apt-get install librsvg2-bin).
# The PNGs are kept in the repository, so building the package does not need this.
set -euo pipefail
cd "$(dirname "$0")"
for svg in sorvane-*.svg; do
    for size in 16 32 48 64 128 256; do
        mkdir -p "$size"
        rsvg-convert -w "$size" -h "$size" -o "$size/${svg%.svg}.png" "$svg"
    done
done
