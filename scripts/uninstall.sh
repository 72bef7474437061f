#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Removes an installed Orvane: the files and links listed in PREFIX/share/orvane/
# installed-files.txt, then the folders the install created (created-folders.txt) once empty.
# A link is removed only while it points into PREFIX (another install may own it by now).
#   uninstall.sh [PREFIX]   default: the prefix this script lies in, else /opt/orvane
# DESTDIR is honoured as cmake --install honours it.
set -euo pipefail

if [ $# -gt 1 ] || [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  echo "Usage: $0 [PREFIX]   (default: the installed prefix of this script, else /opt/orvane)"
  [ $# -le 1 ] && exit 0
  exit 2
fi
destdir=${DESTDIR:-}
destdir=${destdir%/}
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 1 ]; then
  prefix=$1
elif [ "${here##*/}" = orvane ] && [ "$(basename "$(dirname "$here")")" = share ]; then
  prefix=$(cd "$here/../.." && pwd)
  prefix=${prefix#"$destdir"}
else
  prefix=/opt/orvane
fi
case "$prefix" in
  /*) ;;
  *) echo "uninstall.sh: the prefix '$prefix' is not an absolute path" >&2; exit 2 ;;
esac
while [ "${prefix%/}" != "$prefix" ] && [ "$prefix" != / ]; do prefix=${prefix%/}; done

lists="$destdir$prefix/share/orvane"
if [ ! -f "$lists/installed-files.txt" ]; then
  echo "uninstall.sh: no Orvane install in $prefix ($lists/installed-files.txt is missing)" >&2
  exit 1
fi
if [ ! -w "$lists" ]; then
  echo "uninstall.sh: cannot write to $lists: run it as the user who installed Orvane (sudo for a system install)" >&2
  exit 1
fi

within_prefix() {
  [ "$1" = "$prefix" ] || [ "${1#"$prefix"/}" != "$1" ]
}

mapfile -t files < "$lists/installed-files.txt"
created=()
[ -f "$lists/created-folders.txt" ] && mapfile -t created < "$lists/created-folders.txt"

kept=()
for path in "${files[@]}"; do
  [ -n "$path" ] || continue
  real="$destdir$path"
  if [ -L "$real" ]; then
    target=$(readlink "$real")
    if within_prefix "$path" || within_prefix "$target"; then
      rm -f "$real"
    else
      kept+=("$path -> $target")
    fi
  elif [ -e "$real" ]; then
    if within_prefix "$path"; then
      rm -f "$real"
    else
      echo "uninstall.sh: kept $path: it is not a link and lies outside $prefix"
    fi
  fi
done

if [ ${#kept[@]} -gt 0 ]; then
  echo "uninstall.sh: kept ${#kept[@]} links that another install has taken over, such as"
  echo "  ${kept[0]}"
fi

# The created folders, deepest first, each only when nothing else has come into it.
if [ ${#created[@]} -gt 0 ]; then
  printf '%s\n' "${created[@]}" | awk 'NF { print gsub("/", "/"), $0 }' | sort -k1,1nr |
    cut -d' ' -f2- | while IFS= read -r dir; do
      if [ -d "$destdir$dir" ]; then rmdir "$destdir$dir" 2>/dev/null || true; fi
    done
fi
if [ -d "$destdir$prefix" ]; then
  echo "Orvane removed from $prefix (the folder itself stays: it was there before, or holds other files)"
else
  echo "Orvane removed from $prefix"
fi
