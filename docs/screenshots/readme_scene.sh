#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The scene of the README's screenshots, run on a virtual display by take_readme.sh: Orvane
# starts with a sixth-order Cauer low pass in its settings and Create is pressed; with "editor",
# Filter Editor is pressed too and the editor window's geometry is written to WORK/editor.geometry.
#   readme_scene.sh ORVANE_PROGRAM main|editor WORK
set -u
program=$1
scene=$2
work=$3
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/Kestrom" "$work/run"
cat >"$XDG_CONFIG_HOME/Kestrom/Orvane.ini" <<'INI'
[Preferences]
KIND=3
TYPE=1
ORDER=6
FS=48000.000000
F1=4000.000000
F2=8000.000000
ATT=60.000000
RIPPLE=0.500000
TIMESCALE=0.005000
LogFreqScale=0
INI
cd "$work/run" || exit 1
"$program" &
pid=$!
wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --name '^Orvane' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || exit 1
sleep 0.5
# Clicks the centre of a button given by its rectangle in dialog units of the 728 x 470 dialog.
click() {
  local width height
  read -r width height < <(xdotool getwindowgeometry "$wid" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
  xdotool mousemove --window "$wid" $((($1 + $3 / 2) * width / 728)) $((($2 + $4 / 2) * height / 470)) click 1
  sleep 0.5
}
click 7 353 53 13 # Create
if [ "$scene" = editor ]; then
  click 7 374 53 13 # Filter Editor
  for _ in $(seq 1 50); do
    editor=$(xdotool search --name '^Orvane_' 2>/dev/null | head -n 1)
    [ -n "$editor" ] && break
    sleep 0.1
  done
  if [ -n "$editor" ]; then
    xdotool getwindowgeometry --shell "$editor" >"$work/editor.geometry"
  fi
fi
wait $pid
