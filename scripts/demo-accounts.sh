#!/usr/bin/env bash
# Stores the seller accounts of a running demo marketplace (scripts/demo-sim.sh HOME_DIR) in the
# program folder's database, with their tokens, PayPal addresses and PayPal API credentials, and
# imports their live listings, as a seller would on the first day.
#
#   scripts/demo-accounts.sh HOME_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
home=$1
ctl=${SORVANECTL:-build/bin/sorvanectl}

# "account NAME token TOKEN paypal EMAIL api-user USER api-password PASSWORD api-signature SIGNATURE"
# lines of the marketplace's start-up; the secrets go in on standard input.
while read -r _ name _ token _ paypal _ api_user _ api_password _ api_signature; do
    printf '%s\n%s\n%s\n' "$token" "$api_password" "$api_signature" |
        "$ctl" --home "$home" account-add "$name" "$paypal" --paypal-api-user "$api_user" >/dev/null
    "$ctl" --home "$home" import-listings --account "$name" --from "$(date -d '-119 days' +%F)" \
        --to "$(date +%F)" </dev/null >/dev/null
    echo "Seller account $name is ready, with its live listings."
done < <(grep '^account ' "$home/sim.out")
