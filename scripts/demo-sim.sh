#!/usr/bin/env bash
# Starts SorvaneSim in the background with a seeded marketplace and points HOME_DIR/SorConfig.ini at it.
#
#   scripts/demo-sim.sh HOME_DIR [SorvaneSim options...]   start (or restart) the demo marketplace
#   scripts/demo-sim.sh HOME_DIR --stop                      stop it
#
# HOME_DIR gets: sim.pid, sim.port, sim.out (the simulator's start-up lines), sim.err, sim-tls/ (the test CA),
# sim-state.json (the marketplace, saved on stop) and sim-journal.jsonl (every request, tokens included).
# SorConfig.ini gets [EBAY] and [TEST] Endpoint, CompatLevel, DevName, AppName, CertName, SignInUrl, [PayPal]
# Endpoint, the [Research] endpoints and [TLS] CAFile; other keys and sections are kept. The seeded seller accounts are NOT put into the database:
# the script prints their names, tokens and PayPal API credentials for that.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
    echo "usage: $0 HOME_DIR [--stop | SorvaneSim options...]" >&2
    exit 2
fi
mkdir -p "$1"
home=$(cd "$1" && pwd)
shift

stop_running() {
    if [ -f "$home/sim.pid" ]; then
        local pid
        pid=$(cat "$home/sim.pid")
        if kill -0 "$pid" 2>/dev/null && grep -q SorvaneSim "/proc/$pid/cmdline" 2>/dev/null; then
            kill "$pid"
            for _ in $(seq 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            echo "Stopped SorvaneSim (pid $pid); the marketplace is saved in $home/sim-state.json."
        fi
        rm -f "$home/sim.pid" "$home/sim.port"
    fi
}

if [ "${1:-}" = "--stop" ]; then
    stop_running
    exit 0
fi

sim=${SORVANE_SIM:-}
for candidate in build/bin/SorvaneSim build-sim/bin/SorvaneSim; do
    if [ -z "$sim" ] && [ -x "$candidate" ]; then
        sim=$candidate
    fi
done
if [ -z "$sim" ] || [ ! -x "$sim" ]; then
    echo "SorvaneSim is not built: run scripts/build.sh first (or set SORVANE_SIM)." >&2
    exit 1
fi

stop_running
"$sim" --port 0 --tls "$home/sim-tls" --state "$home/sim-state.json" --journal "$home/sim-journal.jsonl" \
    --accounts 2 --listings 40 --orders 60 --messages 15 --disputes 4 --offers 10 --print-tokens "$@" \
    >"$home/sim.out" 2>"$home/sim.err" &
pid=$!
echo "$pid" >"$home/sim.pid"

url=
for _ in $(seq 200); do
    url=$(sed -n '1s/^listening //p' "$home/sim.out" 2>/dev/null || true)
    [ -n "$url" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "SorvaneSim did not start:" >&2
        cat "$home/sim.err" >&2
        rm -f "$home/sim.pid"
        exit 1
    fi
    sleep 0.1
done
if [ -z "$url" ]; then
    echo "SorvaneSim did not announce its port within 20 s." >&2
    exit 1
fi
port=${url##*:}
echo "$port" >"$home/sim.port"
ca="$home/sim-tls/ca.pem"

# Sets KEY=VALUE in [SECTION] of an INI file, keeping every other line as it is.
ini_set() {
    local file=$1 section=$2 key=$3 value=$4 tmp
    tmp=$(mktemp)
    awk -v section="$section" -v key="$key" -v value="$value" '
        function flush() { if (inside && !done) { print key "=" value; done = 1 } }
        /^[ \t]*\[/ {
            flush()
            name = $0; gsub(/^[ \t]*\[|\][ \t\r]*$/, "", name)
            inside = (tolower(name) == tolower(section)); seen = seen || inside
            print; next
        }
        inside {
            split($0, kv, "=")
            k = kv[1]; gsub(/^[ \t]+|[ \t]+$/, "", k)
            if (tolower(k) == tolower(key)) { if (!done) { print key "=" value; done = 1 } next }
        }
        { print }
        END {
            flush()
            if (!seen) { print ""; print "[" section "]"; print key "=" value }
        }' "$file" >"$tmp"
    cat "$tmp" >"$file"
    rm -f "$tmp"
}

ini="$home/SorConfig.ini"
touch "$ini"
for section in EBAY TEST; do
    ini_set "$ini" "$section" Endpoint "$url/ws/api.dll"
    ini_set "$ini" "$section" CompatLevel 735
    ini_set "$ini" "$section" DevName 7c19d4e5-a2b1-4f6c-9d70-3e5a8b1c26f4
    ini_set "$ini" "$section" AppName Qarnevix2-b7d1-4c9a-e25f-91c3d0a6e48
    ini_set "$ini" "$section" CertName d2e71f0c-6b58-4e3d-a91c-0f6d2b84e9a3
    ini_set "$ini" "$section" SignInUrl "$url/ws/eBayISAPI.dll"
done
ini_set "$ini" PayPal Endpoint "$url/nvp"
ini_set "$ini" Research ShoppingEndpoint "$url/shopping"
ini_set "$ini" Research MerchandisingEndpoint "$url/MerchandisingService"
ini_set "$ini" Research PriceResearchEndpoint "$url/rest/"
ini_set "$ini" TLS CAFile "$ca"

echo "SorvaneSim runs at $url (pid $pid); $ini points at it, trusting $ca."
echo "Sign-in page of the token flow: $url/ws/eBayISAPI.dll (password of every seeded seller: password)."
echo
echo "Seeded seller accounts (add them to Sorvane's accounts yourself; this script does not touch the database):"
grep '^account ' "$home/sim.out" | while read -r _ name _ token _; do
    echo "  account_name: $name"
    echo "  token:        $token"
done
if command -v python3 >/dev/null && command -v curl >/dev/null; then
    curl -s "http://127.0.0.1:$port/_sim/state" | python3 -c '
import json, sys
for a in json.load(sys.stdin)["accounts"]:
    p = a["paypal"]
    print("  %s PayPal API: user %s, password %s, signature %s" % (a["userId"], p["apiUser"], p["apiPassword"], p["apiSignature"]))
'
fi
echo
echo "Stop it with: $0 $home --stop"
