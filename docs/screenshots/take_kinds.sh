#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the screenshots of the main window with the two kinds of the kind group's menu, each
# started from a settings file that holds the kind and designed with Create:
#   kind-chebyshev2.png  Chebyshev II Low Pass, order 6, stop-band edge 6000 Hz, 60 dB
#   kind-bessel.png      Bessel (mag) Low Pass, order 5, corner 4000 Hz
# Usage: docs/screenshots/take_kinds.sh BUILD_DIR [OUT_DIR]   (needs xvfb, xdotool, imagemagick)
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "${2:-$(dirname "$0")}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
settings() { # folder kind order f1 extra
  mkdir -p "$work/$1/Kestrom"
  printf '[Preferences]\nKIND=%s\nTYPE=1\nORDER=%s\nFS=48000.000000\nF1=%s\nF2=2000.000000\nATT=60.000000\nRIPPLE=0.100000\n%b' \
    "$2" "$3" "$4" "$5" > "$work/$1/Kestrom/Orvane.ini"
}
settings chebyshev2 5 6 6000.000000 ''
settings bessel 6 5 4000.000000 '\n[Bessel]\nNormalisation=0\n'
cat > "$work/inner.sh" <<'EOS'
#!/usr/bin/env bash
set -u
build=$1; out=$2; work=$3; name=$4
export XDG_CONFIG_HOME=$work/$name
cd "$work"
"$build/orvane/orvane" & pid=$!
for i in $(seq 1 100); do
  wid=$(xdotool search --name '^Orvane' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
sleep 1
# Create, at (33, 359) in dialog units (base units 6 x 12 here).
xdotool mousemove --window "$wid" $(( 33 * 6 / 4 )) $(( 359 * 12 / 8 )) click 1
sleep 1
import -window root "$out/kind-$name.png"
kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null
exit 0
EOS
chmod +x "$work/inner.sh"
for name in chebyshev2 bessel; do
  xvfb-run -a -s "-screen 0 1600x1000x24" "$work/inner.sh" "$build" "$out" "$work" "$name"
  convert "$out/kind-$name.png" -trim +repage "$out/kind-$name.png"
done
echo "wrote $out/kind-chebyshev2.png $out/kind-bessel.png"
