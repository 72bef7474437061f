#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the build with scripts/package.sh, checks its fields and files
# and runs lintian on it (no error; the warnings are printed), installs it with apt-get, runs the
# installed programs, removes it with apt-get remove --purge and checks that nothing is left.
# Usage: package_test.sh CMAKE BUILD_DIR SOURCE_DIR
# Exit status 0 when every check passed, 1 otherwise, 77 when it cannot run here (not root, a
# tool missing, or an orvane package installed already, which the test would remove).
set -uo pipefail
[ $# -eq 3 ] || { sed -n 7p "$0"; exit 2; }
cmake=$1
build=$2
source=$3
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg dpkg-deb dpkg-shlibdeps lintian man desktop-file-validate; do
  command -v $tool >/dev/null || skip "$tool is missing (scripts/install-deps.sh installs it)"
done
grep -q '^ORVANE_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" &&
  skip "a sanitizer build is not packaged (its programs need the sanitizer libraries)"
cpack=$(dirname "$cmake")/cpack
[ -x "$cpack" ] || skip "no cpack beside $cmake"
if dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q "install ok installed"; then
  skip "an orvane package is installed already"
fi

work=$(mktemp -d)
installed_by_us=0
apt_options=(-y -o DPkg::Lock::Timeout=300)
cleanup() {
  if [ $installed_by_us -eq 1 ] &&
    dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q installed; then
    DEBIAN_FRONTEND=noninteractive apt-get remove --purge "${apt_options[@]}" orvane \
      </dev/null >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
has_line() { grep -qxF -- "$2" "$1"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$work/out/orvane_${version}_$arch.deb

ORVANE_BUILD_DIR=$build CMAKE=$cmake CPACK=$cpack \
  bash "$source/scripts/package.sh" "$work/out" >"$work/package.log" 2>&1
check "scripts/package.sh builds the package" test $? -eq 0
check "the package is named orvane_${version}_$arch.deb" test -f "$deb"
if [ ! -f "$deb" ]; then
  cat "$work/package.log"
  exit 1
fi

# Fields: name, version and architecture, dependencies computed from the programs.
field() { dpkg-deb -f "$deb" "$1"; }
check "Package: orvane" test "$(field Package)" = orvane
check "Version: $version" test "$(field Version)" = "$version"
check "Architecture: $arch" test "$(field Architecture)" = "$arch"
check "Depends names the C library" grep -q 'libc6 (>=' <<<"$(field Depends)"
check "Depends names Qt's widgets library" grep -q 'libqt6widgets6' <<<"$(field Depends)"
check "Depends names libsndfile (sound files)" grep -q 'libsndfile1' <<<"$(field Depends)"
check "a description" test -n "$(field Description)"

# Files: the Debian places, and nothing of the prefix layout (Doc/, uninstall script, lists).
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | sort >"$work/contents"
for path in /usr/bin/orvane /usr/bin/orvane-cli /usr/libexec/orvane/orvane-cli-plot.so \
  /usr/share/applications/orvane.desktop \
  /usr/share/icons/hicolor/scalable/apps/orvane.svg \
  /usr/share/icons/hicolor/48x48/apps/orvane.png /usr/share/man/man1/orvane.1.gz \
  /usr/share/man/man1/orvane-cli.1.gz /usr/share/orvane/Orvane2.0.chm \
  /usr/share/doc/orvane/copyright /usr/share/doc/orvane/changelog.gz; do
  check "the package holds $path" has_line "$work/contents" "$path"
done
check "nothing outside /usr" test -z "$(grep -v '^/usr\(/\|$\)' "$work/contents" | grep -v '^$')"
check "no prefix layout in the package" \
  test -z "$(grep -E '^/usr/Doc|uninstall\.sh|installed-files' "$work/contents")"
check "no maintainer scripts" \
  test -z "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm|config')"

# lintian: no error; the warnings are listed for the record.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
check "lintian reports no error" test -z "$(grep '^E:' "$work/lintian.txt")"
echo "lintian said:"
sed 's/^/  /' "$work/lintian.txt"

# Install without a question, use it, remove it.
(cd "$work/out" && DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" \
  "./orvane_${version}_$arch.deb" </dev/null >"$work/install.log" 2>&1)
status=$?
installed_by_us=1
check "apt-get install ./orvane_${version}_$arch.deb" test $status -eq 0
check "dpkg knows the package as installed" \
  grep -q "install ok installed" <<<"$(dpkg-query -W -f='${Status}' orvane 2>&1)"
check "orvane-cli --version names the version" \
  grep -qxF "orvane-cli $version" <<<"$(/usr/bin/orvane-cli --version 2>&1)"
check "the installed orvane-cli designs" /usr/bin/orvane-cli design --type low-pass \
  --kind butterworth --fs 48000 --fc1 1000 --order 2 -o "$work/lp.txt"
check "the installed orvane-cli plots (through its plot module)" /usr/bin/orvane-cli plot \
  "$work/lp.txt" -o "$work/lp.png"
check "man -w orvane-cli finds the packaged page" \
  grep -qxF /usr/share/man/man1/orvane-cli.1.gz <<<"$(man -w -a orvane-cli 2>&1)"
check "the help file is where start-up looks (../share/orvane/ of /usr/bin)" \
  test "$(head -c 4 /usr/bin/../share/orvane/Orvane2.0.chm 2>/dev/null)" = ITSF
check "the installed desktop entry is valid" \
  desktop-file-validate /usr/share/applications/orvane.desktop

DEBIAN_FRONTEND=noninteractive apt-get remove --purge "${apt_options[@]}" orvane \
  </dev/null >"$work/remove.log" 2>&1
check "apt-get remove --purge orvane" test $? -eq 0
check "dpkg no longer knows the package" \
  test -z "$(dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep installed)"
left=""
while IFS= read -r path; do
  [ -n "$path" ] || continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then continue; fi
  if [ -e "$path" ] || [ -L "$path" ]; then left="$left $path"; fi
done <"$work/contents"
check "no file of the package is left" test -z "$left"
for folder in /usr/share/orvane /usr/share/doc/orvane; do
  check "$folder is gone" test ! -e "$folder"
done

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
  done
  exit 1
fi
echo "all checks passed"
