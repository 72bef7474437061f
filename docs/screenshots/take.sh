#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the screenshots of the main window under a virtual display (Xvfb):
#   main-window.png  after Create with the stored default filter
#   analyzer.png     after a Load of an analysis text
# Usage: docs/screenshots/take.sh BUILD_DIR [OUT_DIR]   (needs xvfb, xdotool, imagemagick)
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "${2:-$(dirname "$0")}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/sections.txt" <<'TXT'
SAMPLING FREQUENCY
------------------
fs = 8000

Biquads
-------
 Biquad section  1 :
 a0 = 1,  b0 = 0.2
 a1 = -0.6,  b1 = 0.2
 a2 = 0,  b2 = 0
 Biquad section  2 :
 a0 = 1,  b0 = 0.0675
 a1 = -1.143,  b1 = 0.135
 a2 = 0.4128,  b2 = 0.0675
TXT
cat > "$work/inner.sh" <<'EOS'
#!/usr/bin/env bash
set -u
build=$1; out=$2; work=$3
export XDG_CONFIG_HOME=$work/config
cd "$work"
# Clicks a point of the main window given in dialog units (base units 6 x 12 here).
click() {
  xdotool mousemove --window "$wid" $(( $1 * 6 / 4 )) $(( $2 * 12 / 8 )) click 1
  sleep "${3:-1}"
}
"$build/ui/orvane" & pid=$!
for i in $(seq 1 100); do
  wid=$(xdotool search --name '^Orvane' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
sleep 1
click 33 359                       # Create
import -window root "$out/main-window.png"
click 33 23                        # Load
xdotool type --delay 20 "$work/sections.txt"
xdotool key Return
sleep 2
import -window root "$out/analyzer.png"
kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null
exit 0
EOS
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1600x1000x24" "$work/inner.sh" "$build" "$out" "$work"
for f in main-window analyzer; do
  convert "$out/$f.png" -trim +repage "$out/$f.png"
done
echo "wrote $out/main-window.png $out/analyzer.png"
