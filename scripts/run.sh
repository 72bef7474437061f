#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Orvane and starts it. Without a display it runs a headless
# demonstration instead: orvane-cli designs the stored default filter (Low Pass Butterworth,
# order 2, 1000 Hz at 48000 Hz) and writes its report and the PNG of both graphs to ./orvane-demo/.
#   run.sh                      build in build/ and start from there
#   run.sh --install [PREFIX]   install (default /opt/orvane, see install.sh) and start the
#                               installed program
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(pwd)
cd "$root"
if [ "${1:-}" = "--install" ]; then
  shift
  bash scripts/install.sh "$@"
  if [ $# -eq 1 ]; then
    prefix=$1
    case "$prefix" in /*) ;; *) prefix="$start/$prefix" ;; esac
  elif [ "$(id -u)" -eq 0 ]; then
    prefix=/opt/orvane
  else
    prefix="$HOME/.local/opt/orvane"
  fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: Orvane is installed in $prefix; start it there on a desktop."
    exit 0
  fi
  # The "DEBUG" marker goes into the working directory: start from the home folder.
  cd "${HOME:-/tmp}"
  exec "$prefix/bin/orvane"
fi
bash scripts/install-deps.sh
cmake --preset dev -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running the headless demonstration with orvane-cli instead of the window."
  cmake --build --preset dev -j "$(nproc)" --target orvane-cli >/dev/null
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
  demo="$start/orvane-demo"
  mkdir -p "$demo"
  cli="$root/build/cli/orvane-cli"
  "$cli" design --type low-pass --kind butterworth --fs 48000 --fc1 1000 --order 2 \
    -o "$demo/Orvane_LP_But_O2_Fc1000@Fs48000.txt"
  "$cli" plot "$demo/Orvane_LP_But_O2_Fc1000@Fs48000.txt" -o "$demo/Orvane_LP_But_O2_Fc1000@Fs48000.png"
  echo "$demo/Orvane_LP_But_O2_Fc1000@Fs48000.txt"
  echo "$demo/Orvane_LP_But_O2_Fc1000@Fs48000.png"
  exit 0
fi
cmake --build --preset dev -j "$(nproc)"
# Orvane writes its "DEBUG" marker into the working directory: start it in the build folder.
cd "$root/build"
exec "$root/build/ui/orvane"
