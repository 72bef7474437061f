#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that dependencies point one way: every include and every library a folder links names
# a folder at or below it (cli/ beside app/: neither app/ nor ui/), the engine's stage headers stay inside the engine, the numerical core
# has no Qt, the workflow only QtCore and the plotter no widgets. Prints each breach; exits 1 when
# there is one.
#   scripts/check-layers.sh [source root]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# The layers, lowest first; a folder may use itself and every folder before it. The programs
# come last and may use every library.
layers=(util engine quant analysis formats workflow plot app ui orvane cli)
rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

breaches=0
breach() {
  echo "layers: $*"
  breaches=$((breaches + 1))
}

for folder in "${layers[@]}"; do
  own=$(rank "$folder")
  # Includes of the project's own headers, written with their folder.
  while IFS=: read -r file line text; do
    used=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*$/\1/' <<<"$text")
    [ "$used" = "$text" ] && continue
    [ "$used" = "resources" ] && continue
    r=$(rank "$used")
    if [ "$r" -lt 0 ] || [ "$r" -gt "$own" ]; then
      breach "$file:$line includes from $used/, a layer above $folder/ (or no layer)"
    fi
    if [[ "$text" == *'"engine/internal/'* ]] && [ "$folder" != engine ]; then
      breach "$file:$line includes an engine stage header from outside the engine"
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$folder" \
    --include='*.cpp' --include='*.h' --include='*.c' --include='*.inc' 2>/dev/null)

  # Libraries linked in the folder's CMakeLists.txt files.
  while IFS=: read -r file line text; do
    for library in $(grep -oE 'orvane_[a-z]+' <<<"$text"); do
      used=${library#orvane_}
      [ "orvane_$used" = "orvane_${folder}" ] && continue
      case $used in test*) continue ;; esac
      r=$(rank "$used")
      # orvane_editor and orvane_help are the window's own sub-libraries (ui/editor, ui/help).
      case $used in editor | help) r=$(rank ui) ;; esac
      if [ "$r" -lt 0 ] || [ "$r" -gt "$own" ]; then
        breach "$file:$line links $library, a layer above $folder/ (or no layer)"
      fi
    done
  done < <(grep -rnE 'target_link_libraries' "$folder" --include=CMakeLists.txt 2>/dev/null)
done

# The command-line tool stands beside the application, not above the window: cli/ uses neither
# app/ nor ui/ (its headers or its libraries).
while IFS= read -r hit; do
  breach "$hit: cli/ uses the application or the window"
done < <({
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(ui|app)/' cli \
    --include='*.cpp' --include='*.h' 2>/dev/null
  grep -rnE 'target_link_libraries.*orvane_(ui|app|editor|help)\b' cli \
    --include=CMakeLists.txt 2>/dev/null
})

# The engine's stage headers in the tests: the engine's own tests only.
while IFS= read -r hit; do
  breach "$hit: an engine stage header outside the engine's tests"
done < <(grep -rnE '#[[:space:]]*include[[:space:]]+"engine/internal/' tests bench fuzz \
  --include='*.cpp' --include='*.h' 2>/dev/null | grep -vE '^(tests/engine|bench/bench_engine)')

# Qt: none below the workflow, QtCore only in the workflow, no widgets in the plotter.
for folder in util engine quant analysis formats; do
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$folder" --include='*.cpp' \
    --include='*.h' | while IFS= read -r hit; do echo "layers: $hit (Qt in $folder/)"; done
  grep -rnE 'Qt6::' "$folder" --include=CMakeLists.txt |
    while IFS= read -r hit; do echo "layers: $hit (Qt in $folder/)"; done
done | { out=$(cat); [ -n "$out" ] && { echo "$out"; exit 1; }; exit 0; } || breaches=$((breaches + 1))
if grep -rnE 'Qt6::(Gui|Widgets|PrintSupport)' workflow --include=CMakeLists.txt; then
  breach "workflow/ links more of Qt than QtCore"
fi
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Qt(Gui|Widgets)/|<Q(Image|Painter|Font|Color|Pixmap|Widget|Dialog|Application|GuiApplication|Icon|Pen|Brush)>' \
  workflow --include='*.cpp' --include='*.h'; then
  breach "workflow/ includes a QtGui or QtWidgets header"
fi
if grep -rnE 'Qt6::(Widgets|PrintSupport)' plot --include=CMakeLists.txt ||
  grep -rnE '<Q(Widget|Dialog|Application|Menu|Label|PushButton|LineEdit)>|<QtWidgets/' plot \
    --include='*.cpp' --include='*.h'; then
  breach "plot/ uses QtWidgets"
fi

if [ "$breaches" -gt 0 ]; then
  echo "layers: $breaches breach(es) of the layer order ${layers[*]}"
  exit 1
fi
echo "layers: every include and link points down the layers (${layers[*]})"
