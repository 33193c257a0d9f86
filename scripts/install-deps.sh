#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the main job need.
# Idempotent: refreshes the package index at most once and installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  libqpdf-dev libsqlite3-dev libcurl4-openssl-dev
  libgif-dev libshp-dev libxlsxwriter-dev qt6-image-formats-plugins
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation2
  poppler-utils qpdf xvfb xauth python3-dbfread python3-aiosmtpd openssl
  python3 clang-format git
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
