#!/usr/bin/env bash
# Installs the Debian packages carcity builds and runs with. Run as root it installs what is
# missing; otherwise it prints the one apt-get line to run. Nothing else is downloaded.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libbullet-dev libopenal-dev libsqlite3-dev
  libenet-dev libhiredis-dev redis-server libspng-dev libfreetype-dev fonts-dejavu-core
  clang-format libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq </dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
  echo "carcity needs these packages; run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
