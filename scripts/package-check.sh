#!/usr/bin/env bash
# Starts each installed program once, as a seller's machine would: the windows from their menu
# entries, offscreen, each in a throwaway HOME with no --home and no SORVANE_HOME, so each must find
# its siblings' libraries and plugins, and work in the user's data folder.
#
#   scripts/package-check.sh        (after: apt-get install ./sorvane_VERSION_ARCH.deb)
set -euo pipefail
cd "$(dirname "$0")/.."

bin=/usr/bin
apps=/usr/share/applications
icons=/usr/share/icons/hicolor
work=$(mktemp -d /tmp/sorvane-package-check.XXXXXX)
passed=0
failed=0
running=

cleanup() {
    if [ -n "$running" ]; then
        kill "$running" 2>/dev/null || true
        wait "$running" 2>/dev/null || true
    fi
    if [ -f "$work/sim/Sorvane/sim.pid" ]; then
        scripts/demo-sim.sh "$work/sim/Sorvane" --stop >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok: $name"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
    fi
}

# A seller's session in a new HOME: nothing of the build tree or of this shell leaks in.
clean_env() {
    local home=$1
    shift
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}

installed() {
    local program
    for program in SorvaneDesk SorvaneAuto SorvaneImport sorvanectl SorvaneSim sorvane-xlsread; do
        dpkg -S "$bin/$program" 2>/dev/null | grep -q '^sorvane:' || {
            echo "$bin/$program does not come from the package" >&2
            return 1
        }
    done
}

help_texts() {
    local home="$work/help"
    mkdir -p "$home"
    # Whole outputs first: grep -q would stop reading and break the pipe.
    [[ "$(clean_env "$home" sorvanectl --help)" == *init* ]] &&
        [[ "$(clean_env "$home" SorvaneSim --help)" == *--port* ]] &&
        [[ "$(clean_env "$home" SorvaneAuto --help)" == *--once* ]]
}

# No --home: the database lands in the user's data folder, readable by its owner only.
default_folder() {
    local home="$work/ctl"
    mkdir -p "$home"
    clean_env "$home" sorvanectl init >"$work/ctl.out" 2>&1 || {
        cat "$work/ctl.out" >&2
        return 1
    }
    local data="$home/.local/share/Sorvane"
    [ -f "$data/eBayDB.db" ] && [ "$(stat -c %a "$data")" = 700 ]
}

# The installed simulator with its own test CA, and the installed sorvanectl storing its sellers and
# importing their live listings over https.
marketplace() {
    local data="$work/sim/Sorvane"
    mkdir -p "$data"
    if ! SORVANE_SIM=$bin/SorvaneSim scripts/demo-sim.sh "$data" >"$work/sim.log" 2>&1 ||
        ! SORVANECTL=$bin/sorvanectl scripts/demo-accounts.sh "$data" >>"$work/sim.log" 2>&1 ||
        ! grep -q 'is ready' "$work/sim.log"; then
        cat "$work/sim.log" >&2
        return 1
    fi
}

# The installed sorvanectl reads a legacy .xls workbook through the helper program installed beside it.
xls_workbook() {
    local home="$work/xls"
    mkdir -p "$home"
    /usr/bin/python3 tests/fixtures/sheets/make_workbooks.py "$work/books" >/dev/null || return 1
    if ! clean_env "$home" sorvanectl import-customers "$work/books/customers.xls" >"$work/xls.out" 2>&1 ||
        ! grep -q 'customers stored' "$work/xls.out"; then
        cat "$work/xls.out" >&2
        return 1
    fi
}

# A menu entry that validates, shows its Chinese name and an icon, and whose Exec line starts a
# program that opens the database in the data folder and is still running a few seconds later.
menu_entry() {
    local entry="$apps/$1.desktop" home="$work/$1"
    desktop-file-validate "$entry" && grep -q '^Name\[zh_CN\]=' "$entry" &&
        [ -f "$icons/scalable/apps/$1.svg" ] && [ -f "$icons/48x48/apps/$1.png" ] || return 1
    local exec
    exec=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[a-zA-Z]//g')
    local -a command
    read -r -a command <<<"$exec"
    mkdir -p "$home"
    clean_env "$home" "${command[@]}" >"$work/$1.log" 2>&1 &
    running=$!
    local db="$home/.local/share/Sorvane/eBayDB.db" alive=1
    for _ in $(seq 300); do
        [ -f "$db" ] && break
        kill -0 "$running" 2>/dev/null || break
        sleep 0.1
    done
    sleep 3
    kill -0 "$running" 2>/dev/null || alive=0
    kill "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
    running=
    if [ "$alive" = 0 ] || [ ! -f "$db" ]; then
        echo "$exec: running $alive, database $db $([ -f "$db" ] && echo present || echo missing)" >&2
        cat "$work/$1.log" >&2
        return 1
    fi
}

check "the programs come from the package" installed
check "the command-line help of sorvanectl, SorvaneSim and SorvaneAuto" help_texts
check "sorvanectl init with no --home uses the user's data folder" default_folder
check "SorvaneSim and sorvanectl: sellers stored, listings imported over https" marketplace
check "sorvanectl imports an .xls workbook through sorvane-xlsread" xls_workbook
for entry in sorvane-desk sorvane-auto sorvane-import; do
    check "the menu entry $entry starts its program" menu_entry "$entry"
done
echo "installed programs: $passed passed, $failed failed"
[ "$failed" = 0 ]
