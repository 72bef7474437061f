#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the committed PNGs of the icons from their SVG sources (needs rsvg-convert from
# Debian's librsvg2-bin): the window icons orvane.png and orvane-editor.png (48 pixels) with
# their 16-pixel forms, and the theme sizes hicolor/orvane-<size>.png. 16 pixels come from the
# drawings made for that size.
set -euo pipefail
cd "$(dirname "$0")"
render() { rsvg-convert --width "$3" --height "$3" "$1" --output "$2"; }
render orvane.svg orvane.png 48
render orvane-editor.svg orvane-editor.png 48
render orvane-16.svg orvane-16.png 16
render orvane-editor-16.svg orvane-editor-16.png 16
mkdir -p hicolor
render orvane-16.svg hicolor/orvane-16.png 16
for size in 24 32 48 64 128 256; do
  render orvane.svg "hicolor/orvane-$size.png" "$size"
done
