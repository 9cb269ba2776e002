#!/usr/bin/env bash
# Installs what is missing, builds, creates or upgrades the database and starts SorvaneDesk.
#
#   scripts/run.sh [--home DIR] [--demo]
#
# The program folder is --home DIR, else $SORVANE_HOME, else the user's data folder. With --demo
# the folder (by default ~/.local/share/Sorvane-demo) is pointed at a local marketplace, SorvaneSim,
# with seeded sellers, listings and orders, and the sellers' accounts are stored, so every command
# can be tried offline. The marketplace stops when SorvaneDesk closes.
set -euo pipefail
cd "$(dirname "$0")/.."

home=
demo=0
while [ $# -gt 0 ]; do
    case "$1" in
    --home) home=$2; shift 2 ;;
    --demo) demo=1; shift ;;
    *) echo "usage: $0 [--home DIR] [--demo]" >&2; exit 2 ;;
    esac
done
if [ "$demo" = 1 ] && [ -z "$home" ]; then
    home="${XDG_DATA_HOME:-$HOME/.local/share}/Sorvane-demo"
fi
home_args=()
if [ -n "$home" ]; then
    mkdir -p "$home"
    home=$(cd "$home" && pwd)
    home_args=(--home "$home")
fi

scripts/install-deps.sh
scripts/build.sh

build/bin/sorvanectl "${home_args[@]}" init

if [ "$demo" = 1 ]; then
    scripts/demo-sim.sh "$home"
    trap 'scripts/demo-sim.sh "$home" --stop' EXIT
    scripts/demo-accounts.sh "$home"
fi

desk=(build/bin/SorvaneDesk "${home_args[@]}")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting SorvaneDesk under xvfb-run (a virtual screen nobody sees)."
    echo "To see the window, run this from a desktop session, or connect a display and set DISPLAY."
    desk=(xvfb-run -a -s "-screen 0 1440x900x24" "${desk[@]}")
fi
if [ "$demo" = 1 ]; then
    "${desk[@]}"
else
    exec "${desk[@]}"
fi
