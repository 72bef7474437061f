#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's screenshots with xshot (a virtual display: Xvfb, xdotool, ImageMagick):
#   readme-main-window.png  the main window after Create with a sixth-order Cauer low pass
#   readme-editor.png       the editor window with the report of that design
# Usage: XSHOT=/path/to/xshot docs/screenshots/take_readme.sh ORVANE_PROGRAM [OUT_DIR]
set -euo pipefail
xshot=${XSHOT:-xshot}
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath "${2:-$here}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$xshot" "$work/main.png" '^Orvane' 9 -- bash "$here/readme_scene.sh" "$program" main "$work/main"
convert "$work/main.png" -trim +repage "$out/readme-main-window.png"

"$xshot" "$work/editor.png" '^Orvane' 11 -- bash "$here/readme_scene.sh" "$program" editor "$work/editor"
# shellcheck disable=SC1091 # X, Y, WIDTH and HEIGHT of the editor window
. "$work/editor/editor.geometry"
convert "$work/editor.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/readme-editor.png"
echo "wrote $out/readme-main-window.png $out/readme-editor.png"
