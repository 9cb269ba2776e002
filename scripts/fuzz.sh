#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for SECONDS (600 unless given), one after
# the other, on a corpus that starts from tests/fixtures and fuzz/seeds. Prints one line per target; exits 1 when
# any target found a crash, a leak or a hang (the input is kept in build-fuzz/crashes/TARGET/).
# Not run in CI. Only listed targets run when names follow the seconds: scripts/fuzz.sh 60 nvp ini
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(response_import research request_rows nvp ini sheet xlsx_parts csv)
fi
build=build-fuzz
root=$PWD

nice -n 19 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" \
    -DCMAKE_CXX_COMPILER=/usr/bin/clang++ -DSORVANE_FUZZ=ON -DBUILD_TESTING=OFF -DSORVANE_WITH_SIM=OFF \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
nice -n 19 cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" sorvane-xlsread

# Seeds: the saved answers of the tests, small inputs of our own, and the test workbooks.
seeds="$build/seeds"
rm -rf "$seeds"
for t in "${targets[@]}"; do
    mkdir -p "$seeds/$t"
    if [ -d "fuzz/seeds/$t" ]; then
        cp fuzz/seeds/"$t"/* "$seeds/$t/"
    fi
done
if [ -d "$seeds/response_import" ]; then
    cp tests/fixtures/import/*.xml tests/fixtures/marketplace/*.xml "$seeds/response_import/"
fi
if [ -d "$seeds/sheet" ] || [ -d "$seeds/xlsx_parts" ]; then
    mkdir -p "$seeds/sheet"
    /usr/bin/python3 tests/fixtures/sheets/make_workbooks.py "$seeds/sheet" >/dev/null
    # The sheet target reads .xls workbooks as the helper's answers: the library runs in the helper, not in it.
    for book in "$seeds/sheet"/*.xls; do
        "$build/bin/sorvane-xlsread" "$book" >"${book%.xls}.answer" || true
        rm "$book"
    done
fi
if [ -d "$seeds/xlsx_parts" ]; then
    # Each test workbook's first sheet, shared strings and styles, joined by NULs as the target reads them.
    /usr/bin/python3 - "$seeds/sheet" "$seeds/xlsx_parts" <<'PY'
import pathlib, sys, zipfile
for book in pathlib.Path(sys.argv[1]).glob("*.xlsx"):
    try:
        with zipfile.ZipFile(book) as z:
            names = {n.lower(): n for n in z.namelist()}
            part = lambda n: z.read(names[n]) if n in names else b""
            sheet = next((n for n in names if n.startswith("xl/worksheets/") and n.endswith(".xml")), "")
            data = b"\0".join([part(sheet), part("xl/sharedstrings.xml"), part("xl/styles.xml")])
    except zipfile.BadZipFile:
        continue
    (pathlib.Path(sys.argv[2]) / (book.stem + ".parts")).write_bytes(data)
PY
fi

failed=0
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    crashes="$build/crashes/$t"
    log="$build/logs/$t.log"
    rm -rf "$crashes"
    mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
    start=$(date +%s)
    result=ok
    # -jobs runs the fuzzer in a child that writes fuzz-0.log into the working folder: the logs folder.
    # Undefined behaviour stops the target as a crash does.
    if ! (cd "$build/logs" && ASAN_OPTIONS=suppressions=$root/fuzz/asan.supp \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp \
        QT_QPA_PLATFORM=offscreen nice -n 19 \
        "$root/$build/bin/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 -workers=1 -jobs=1 \
        -print_final_stats=1 -artifact_prefix="$root/$crashes/" "$root/$corpus" "$root/$seeds/$t" >"$root/$log" 2>&1); then
        result="FOUND $(ls "$crashes" | head -1)"
        failed=1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo '?')
    printf '%-16s %6ss %10s runs  %s\n' "$t" "$(($(date +%s) - start))" "$runs" "$result"
done
exit $failed
