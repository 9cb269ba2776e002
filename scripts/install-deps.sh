#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips what is there.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
    libcurl4-openssl-dev libssl-dev openssl ca-certificates
    libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
    qt6-translations-l10n qt6-webengine-dev
    fonts-noto-cjk xvfb xauth xfonts-base
    postgresql python3-aiosmtpd curl
    libfreexl-dev libminizip-dev python3-openpyxl python3-xlwt libxlsxwriter-dev libzxing-dev poppler-utils
    qt6-charts-dev libqt6opengl6-dev
    dpkg-dev file desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}; run this script as root to install them." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
