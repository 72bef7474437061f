#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of Orvane, orvane_<version>_<arch>.deb:
#   package.sh [OUTPUT_DIR]   default: the current folder
# It builds the programs, the help file and the compressed pages in the build folder
# ($ORVANE_BUILD_DIR, default build/ of the source tree, configured when it is not) and runs
# CPack there (cmake/package.cmake). Install the package with
#   sudo apt-get install ./orvane_<version>_<arch>.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -gt 1 ] || [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n 3,8p "$0" | sed 's/^# \{0,1\}//'
  [ $# -le 1 ] && exit 0
  exit 2
fi
output=${1:-$(pwd)}
mkdir -p "$output"
output=$(cd "$output" && pwd)
build=${ORVANE_BUILD_DIR:-$root/build}
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
if [ ! -f "$build/CPackConfig.cmake" ]; then
  "$cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
"$cmake" --build "$build" -j "$(nproc)" \
  --target orvane orvane-cli orvane_help_file orvane_package_files
(cd "$build" && "$cpack" -G DEB -B "$output" >"$output/cpack.log" 2>&1) || {
  cat "$output/cpack.log" >&2
  exit 1
}
rm -rf "$output/_CPack_Packages" "$output/cpack.log"
ls "$output"/orvane_*.deb
