#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The scene of the README's screenshots, run on a virtual display by take_readme.sh: Orvane
# starts with no settings and the tour's first step is done as a user does it (Low Pass,
# Cauer(Elliptic), the fields typed, Create); with "editor", Filter Editor is pressed too and the
# editor window's geometry is written to WORK/editor.geometry.
#   readme_scene.sh ORVANE_PROGRAM main|editor WORK
set -u
program=$1
scene=$2
work=$3
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/Kestrom" "$work/run"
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
# Replaces the text of the field with the given rectangle.
type_into() {
  click "$1" "$2" "$3" "$4"
  xdotool key ctrl+a
  xdotool type --delay 20 "$5"
  xdotool key Tab
  sleep 0.2
}
click 7 74 44 10 # Low Pass
click 7 174 56 10 # Cauer(Elliptic)
type_into 7 210 53 12 48000 # Sampling Freq
type_into 7 232 53 12 4000 # Corner Freq 1
type_into 7 276 53 12 6 # Filter Order
type_into 7 298 53 12 60 # Atten. target
type_into 7 320 53 12 0.5 # Max Ripple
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
