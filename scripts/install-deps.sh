#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that Orvane needs to build, test, package and run (as root, or
# with sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libpng-dev zlib1g-dev libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libchm-dev fp-utils fonts-liberation fontconfig
  xvfb xauth xdotool imagemagick poppler-utils desktop-file-utils man-db
  dpkg-dev lintian
  python3-scipy python3-mpmath
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
