#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Orvane and installs it into a prefix of its own:
#   install.sh [--no-build] [--no-links] [PREFIX]
#     PREFIX       default /opt/orvane as root, $HOME/.local/opt/orvane otherwise
#     --no-build   install the build folder as it is ($ORVANE_BUILD_DIR, default build/)
#     --no-links   install the prefix alone, without the links below
# cmake --install puts the programs, the help file and the manual pages into PREFIX; this script
# then links the desktop entry, the icon, the commands and the manual pages where the desktop and
# the shell find them (/usr/share and /usr/local, or ~/.local/share and ~/.local for a prefix in
# the home folder). PREFIX/share/orvane/uninstall.sh removes it all again.
# DESTDIR is honoured as cmake --install honours it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() { sed -n 3,12p "$0" | sed 's/^# \{0,1\}//'; }
build_it=1
links=1
prefix=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --no-build) build_it=0 ;;
    --no-links) links=0 ;;
    -*) usage >&2; exit 2 ;;
    *)
      [ -z "$prefix" ] || { usage >&2; exit 2; }
      prefix=$1
      ;;
  esac
  shift
done
if [ -z "$prefix" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    prefix=/opt/orvane
  else
    prefix="$HOME/.local/opt/orvane"
    echo "Not root: installing into $prefix (give a prefix to choose another place)"
  fi
fi
case "$prefix" in
  /*) ;;
  *) prefix="$(pwd)/$prefix" ;;
esac
# The prefix as cmake --install normalises it: no "." or "..", no trailing slash.
prefix=$(realpath -m -s "$prefix")
destdir=${DESTDIR:-}
destdir=${destdir%/}
cmake=${CMAKE:-cmake}
build=${ORVANE_BUILD_DIR:-$root/build}

refuse() {
  echo "Orvane: $*" >&2
  exit 1
}

# Where the desktop and the shell look: the user's own folders for a prefix in the home folder,
# the system's otherwise. A prefix that is one of those places needs no links.
home=${HOME:-}
while [ "${home%/}" != "$home" ]; do home=${home%/}; done
within() { [ "$1" = "$2" ] || [ "${1#"$2"/}" != "$1" ]; }
if [ -n "$home" ] && [ "${home#/}" != "$home" ] && within "$prefix" "$home"; then
  data_root=${XDG_DATA_HOME:-}
  [ "${data_root#/}" != "$data_root" ] || data_root="$home/.local/share"
  command_root="$home/.local"
elif [ "$prefix" = /usr ] || [ "$prefix" = /usr/local ]; then
  data_root="$prefix/share"
  command_root=$prefix
else
  data_root=/usr/share
  command_root=/usr/local
fi

# The links, as pairs "link|target".
pairs=()
share="$prefix/share"
if [ $links -eq 1 ] && [ "$data_root" != "$share" ]; then
  pairs+=("$data_root/applications/orvane.desktop|$share/applications/orvane.desktop")
  pairs+=("$data_root/icons/hicolor/scalable/apps/orvane.svg|$share/icons/hicolor/scalable/apps/orvane.svg")
  for size in 16 24 32 48 64 128 256; do
    icon="icons/hicolor/${size}x$size/apps/orvane.png"
    pairs+=("$data_root/$icon|$share/$icon")
  done
fi
if [ $links -eq 1 ] && [ "$command_root" != "$prefix" ]; then
  for program in orvane orvane-cli; do
    pairs+=("$command_root/bin/$program|$prefix/bin/$program")
    pairs+=("$command_root/share/man/man1/$program.1|$share/man/man1/$program.1")
  done
fi

# Before anything is built or written: every link's place must be free or one of our links, and
# its folder (or the nearest existing folder above it) writable.
for pair in "${pairs[@]}"; do
  link=${pair%%|*}
  target=${pair#*|}
  real="$destdir$link"
  if [ -L "$real" ]; then
    old=$(readlink "$real")
    [ "$old" = "$target" ] || echo "Orvane: $link pointed to $old; it will point to $target"
  elif [ -e "$real" ]; then
    refuse "$link exists and is not a link into an Orvane prefix: move it away first"
  fi
  dir=$(dirname "$real")
  while [ ! -e "$dir" ]; do dir=$(dirname "$dir"); done
  [ -d "$dir" ] || refuse "$dir is not a folder, so the link $link cannot be made"
  [ -w "$dir" ] || refuse "cannot write to $dir (for the link $link).
Install as root (sudo), or into a folder of your own:
  bash scripts/install.sh \"\$HOME/.local/opt/orvane\""
done

cd "$root"
if [ $build_it -eq 1 ]; then
  bash scripts/install-deps.sh
  "$cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  "$cmake" --build "$build" -j "$(nproc)" --target orvane orvane-cli orvane_help_file
fi
"$cmake" --install "$build" --prefix "$prefix"

# The links, recorded in the prefix's lists so that uninstall.sh removes them. Below DESTDIR (a
# staging tree) the folders made for them belong to whoever unpacks the tree and are not listed.
lists="$destdir$prefix/share/orvane"
made=()
for pair in "${pairs[@]}"; do
  link=${pair%%|*}
  target=${pair#*|}
  dir=$(dirname "$link")
  missing=()
  while [ ! -e "$destdir$dir" ] && [ "$dir" != / ]; do
    missing+=("$dir")
    dir=$(dirname "$dir")
  done
  mkdir -p "$destdir$(dirname "$link")"
  [ -n "$destdir" ] || made+=("${missing[@]}")
  rm -f "$destdir$link"
  ln -s "$target" "$destdir$link" || refuse "cannot link $link to $target"
  echo "-- Linking: $destdir$link -> $target"
  echo "$link" >>"$lists/installed-files.txt"
done
sort -u -o "$lists/installed-files.txt" "$lists/installed-files.txt"
if [ ${#made[@]} -gt 0 ]; then
  printf '%s\n' "${made[@]}" >>"$lists/created-folders.txt"
  sort -u -o "$lists/created-folders.txt" "$lists/created-folders.txt"
fi

echo
echo "Start it:      \"$prefix/bin/orvane\"   (or orvane from the desktop's menu)"
echo "Remove it:     \"$prefix/share/orvane/uninstall.sh\""
