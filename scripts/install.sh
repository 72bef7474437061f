#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Orvane and installs it into a prefix of its own:
#   install.sh [PREFIX]   default /opt/orvane as root, $HOME/.local/opt/orvane otherwise
# The programs, the help file and the manual pages go into PREFIX; the desktop entry, the icon,
# the commands and the manual pages are linked where the desktop and the shell find them
# (/usr/share and /usr/local, or ~/.local/share and ~/.local for a prefix in the home folder).
# PREFIX/share/orvane/uninstall.sh removes it all again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -gt 1 ] || [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n 3,8p "$0" | sed 's/^# \{0,1\}//'
  [ $# -le 1 ] && exit 0
  exit 2
fi
if [ $# -eq 1 ]; then
  prefix=$1
elif [ "$(id -u)" -eq 0 ]; then
  prefix=/opt/orvane
else
  prefix="$HOME/.local/opt/orvane"
  echo "Not root: installing into $prefix (give a prefix to choose another place)"
fi
case "$prefix" in
  /*) ;;
  *) prefix="$(pwd)/$prefix" ;;
esac

cd "$root"
bash scripts/install-deps.sh
build=${ORVANE_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target orvane orvane-cli orvane_help_file
cmake --install "$build" --prefix "$prefix"
echo
echo "Start it:      \"$prefix/bin/orvane\"   (or orvane from the desktop's menu)"
echo "Remove it:     \"$prefix/share/orvane/uninstall.sh\""
