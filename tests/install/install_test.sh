#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into temporary places and checks what lands there and what an uninstall
# leaves. cmake --install writes inside the prefix only; scripts/install.sh --no-build installs
# the same build and adds the links. Usage: install_test.sh CASE CMAKE BUILD_DIR SOURCE_DIR
#   system_layout                   /opt/orvane below a DESTDIR: programs, help file, desktop
#                                   entry, icons, manual pages, links; then the uninstall; and
#                                   cmake --install alone writes nothing outside the prefix
#   user_prefix_twice_and_uninstall a prefix with blanks in a home folder, installed twice,
#                                   then uninstalled: the home folder is empty again
#   user_without_root               a user without root installs into ~/.local/opt/orvane and
#                                   uninstalls: the home folder is empty again
#   two_prefixes                    a second prefix takes the links over; uninstalling the
#                                   first leaves them to the second
#   refusals                        a foreign file where a link goes, a relative DESTDIR, a
#                                   user without rights on /opt, an uninstall of nothing
#   installed_help                  the installed window (under Xvfb) shows its icon, opens its
#                                   help file from Doc/, and opens nothing once that file is gone
# Exit status 0 when every check passed, 1 otherwise, 77 when the case cannot run here.
set -uo pipefail
[ $# -eq 4 ] || { sed -n 3,4p "$0"; exit 2; }
case_name=$1
cmake=$2
build=$3
source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

# install_build PREFIX LOG [VAR=value...]: cmake --install of the build with that environment.
install_build() {
  local prefix=$1 log=$2
  shift 2
  env "$@" "$cmake" --install "$build" --prefix "$prefix" >"$log" 2>&1
}

# install_linked PREFIX LOG [VAR=value...]: scripts/install.sh of the build as it is, which
# installs with cmake --install and then makes the links.
install_linked() {
  local prefix=$1 log=$2
  shift 2
  env "$@" ORVANE_BUILD_DIR="$build" CMAKE="$cmake" \
    bash "$source/scripts/install.sh" --no-build "$prefix" >"$log" 2>&1
}

points_to() { [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ]; }
has_line() { grep -qxF -- "$2" "$1"; }
log_says() { grep -qF -- "$2" "$1"; }
is_empty_tree() { [ -z "$(find "$1" -mindepth 1 -print -quit)" ]; }
no_files_below() { [ -d "$1" ] && [ -z "$(find "$1" ! -type d -print -quit)" ]; }

# Width x height from a PNG's header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

# desktop-file-validate passes: no error and no warning (hints are advice only).
desktop_entry_valid() {
  local out
  out=$(desktop-file-validate "$1" 2>&1) || { echo "$out"; return 1; }
  if grep -qE ' (error|warning): ' <<<"$out"; then echo "$out"; return 1; fi
  return 0
}

# man renders the page with every warning enabled and says nothing on standard error.
man_renders_clean() {
  local errors text
  errors=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null)
  if [ -n "$errors" ] || [ -z "$text" ]; then
    echo "$errors"
    return 1
  fi
}

# Every command of orvane-cli and every option of each command's --help is in the manual page.
man_page_covers_cli() {
  local cli=$1 page=$2 text commands command option missing=0
  commands=$("$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
  [ -n "$commands" ] || { echo "orvane-cli --help lists no command"; return 1; }
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | sed 's/\xe2\x80\x90/-/g')
  for command in $commands; do
    grep -qE "^ +$command\$" <<<"$text" || { echo "no section for command $command"; missing=1; }
    for option in $("$cli" "$command" --help | grep -oE -- '(^| )--?[a-z][a-z0-9-]*' | sort -u); do
      case "$option" in -h | --help | --help-all) continue ;; esac
      grep -qF -- "$option" <<<"$text" || { echo "no $option of $command"; missing=1; }
    done
  done
  return $missing
}

# The whole installed tree of PREFIX below ROOT ("" for none) with links from DATA and COMMANDS.
check_installed_tree() {
  local root=$1 prefix=$2 data=$3 commands=$4
  local p=$root$prefix size
  check "bin/orvane is a program" test -x "$p/bin/orvane"
  check "bin/orvane-cli is a program" test -x "$p/bin/orvane-cli"
  check "orvane-cli --version names the version" \
    grep -qxE 'orvane-cli [0-9]+\.[0-9]+\.[0-9]+' <("$p/bin/orvane-cli" --version)
  check "the installed orvane-cli designs" "$p/bin/orvane-cli" design --type low-pass \
    --kind butterworth --fs 48000 --fc1 1000 --order 2 -o "$work/lp.txt"
  check "libexec/orvane/orvane-cli-plot.so is an ELF module" \
    test "$(head -c 4 "$p/libexec/orvane/orvane-cli-plot.so" 2>/dev/null | tail -c 3)" = ELF
  check "the installed orvane-cli plots through its plot module" "$p/bin/orvane-cli" plot \
    "$work/lp.txt" -o "$work/lp.png"
  check "Doc/Orvane2.0.chm is a compiled help file" \
    test "$(head -c 4 "$p/Doc/Orvane2.0.chm" 2>/dev/null)" = ITSF
  local entry=$p/share/applications/orvane.desktop exec=$prefix/bin/orvane
  [[ $exec == *" "* ]] && exec="\"$exec\""
  check "desktop entry passes desktop-file-validate" desktop_entry_valid "$entry"
  check "desktop entry starts the installed program" has_line "$entry" "Exec=$exec"
  check "desktop entry tries the installed program" has_line "$entry" "TryExec=$prefix/bin/orvane"
  check "desktop entry categories" has_line "$entry" "Categories=Science;Engineering;Development;"
  check "desktop entry icon" has_line "$entry" "Icon=orvane"
  check "scalable icon" cmp -s "$p/share/icons/hicolor/scalable/apps/orvane.svg" \
    "$source/resources/icons/orvane.svg"
  for size in 16 24 32 48 64 128 256; do
    check "icon of $size pixels" test "$(png_size "$p/share/icons/hicolor/${size}x$size/apps/orvane.png")" = "${size}x$size"
  done
  check "orvane.1 renders without warnings" man_renders_clean "$p/share/man/man1/orvane.1"
  check "orvane-cli.1 renders without warnings" man_renders_clean "$p/share/man/man1/orvane-cli.1"
  check "orvane-cli.1 covers every command and option" \
    man_page_covers_cli "$p/bin/orvane-cli" "$p/share/man/man1/orvane-cli.1"
  check "uninstall script installed" test -x "$p/share/orvane/uninstall.sh"

  check "desktop entry linked for the desktop" \
    points_to "$root$data/applications/orvane.desktop" "$prefix/share/applications/orvane.desktop"
  check "scalable icon linked into the hicolor theme" \
    points_to "$root$data/icons/hicolor/scalable/apps/orvane.svg" "$prefix/share/icons/hicolor/scalable/apps/orvane.svg"
  check "48-pixel icon linked into the hicolor theme" \
    points_to "$root$data/icons/hicolor/48x48/apps/orvane.png" "$prefix/share/icons/hicolor/48x48/apps/orvane.png"
  local program
  for program in orvane orvane-cli; do
    check "$program linked into $commands/bin" \
      points_to "$root$commands/bin/$program" "$prefix/bin/$program"
    check "$program.1 linked into $commands/share/man/man1" \
      points_to "$root$commands/share/man/man1/$program.1" "$prefix/share/man/man1/$program.1"
  done
  check "the list of installed files names them without DESTDIR" \
    has_line "$p/share/orvane/installed-files.txt" "$commands/bin/orvane"
}

case_system_layout() {
  local stage=$work/stage
  check "install into /opt/orvane below DESTDIR" \
    install_linked /opt/orvane "$work/install.log" DESTDIR="$stage" HOME="$work/home"
  check_installed_tree "$stage" /opt/orvane /usr/share /usr/local
  check "uninstall below DESTDIR" env DESTDIR="$stage" bash "$stage/opt/orvane/share/orvane/uninstall.sh"
  check "the prefix is gone" test ! -e "$stage/opt/orvane"
  check "no file or link is left" no_files_below "$stage"

  local plain=$work/plain
  check "cmake --install alone into /opt/orvane below DESTDIR" \
    install_build /opt/orvane "$work/plain.log" DESTDIR="$plain" HOME="$work/home"
  check "cmake --install alone writes only inside the prefix" \
    test -z "$(find "$plain" ! -type d ! -path "$plain/opt/orvane/*" -print -quit)"
  check "... and lists only files of the prefix" \
    test -z "$(grep -v '^/opt/orvane/' "$plain/opt/orvane/share/orvane/installed-files.txt")"
  check "... which scripts/install.sh links afterwards" \
    install_linked /opt/orvane "$work/relink.log" DESTDIR="$plain" HOME="$work/home"
  check_installed_tree "$plain" /opt/orvane /usr/share /usr/local
}

case_user_prefix_twice_and_uninstall() {
  local home="$work/home with blanks"
  local prefix="$home/apps/Orvane 2.0"
  mkdir -p "$home"
  check "first install into a prefix with blanks" \
    install_linked "$prefix" "$work/first.log" -u DESTDIR -u XDG_DATA_HOME HOME="$home"
  check "second install over it" \
    install_linked "$prefix" "$work/second.log" -u DESTDIR -u XDG_DATA_HOME HOME="$home"
  check_installed_tree "" "$prefix" "$home/.local/share" "$home/.local"
  check "the command link runs" "$home/.local/bin/orvane-cli" --version
  check "the command link finds the plot module" "$home/.local/bin/orvane-cli" plot \
    "$work/lp.txt" -o "$work/link.png"
  check "the list of installed files has no repeats" \
    test "$(sort "$prefix/share/orvane/installed-files.txt" | uniq -d)" = ""
  check "uninstall with the installed script" bash "$prefix/share/orvane/uninstall.sh"
  check "the home folder is empty again" is_empty_tree "$home"
}

case_user_without_root() {
  local as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "skipped: no setpriv to become another user"; exit 77; }
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${as_user[@]}" test -r "$build/cmake_install.cmake" ||
      { echo "skipped: the build folder cannot be read by another user"; exit 77; }
    # CMake writes install_manifest.txt into the build folder, which root owns here.
    manifest=$build/install_manifest.txt
    touch "$manifest" && chmod o+w "$manifest"
    trap 'chmod o-w "$manifest"; rm -rf "$work"' EXIT
    chmod 755 "$work"
  fi
  local home=$work/user
  mkdir -p "$home"
  [ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$home"
  local prefix=$home/.local/opt/orvane
  "${as_user[@]}" env -u DESTDIR -u XDG_DATA_HOME HOME="$home" ORVANE_BUILD_DIR="$build" \
    CMAKE="$cmake" bash "$source/scripts/install.sh" --no-build "$prefix" >"$work/install.log" 2>&1
  check "install into ~/.local/opt/orvane without root" test $? -eq 0
  check_installed_tree "" "$prefix" "$home/.local/share" "$home/.local"
  check "uninstall without root" "${as_user[@]}" env HOME="$home" bash "$prefix/share/orvane/uninstall.sh"
  check "the home folder is empty again" is_empty_tree "$home"
}

case_two_prefixes() {
  local stage=$work/stage
  check "install into /opt/orvane" install_linked /opt/orvane "$work/a.log" DESTDIR="$stage"
  check "install into /opt/orvane-next" install_linked /opt/orvane-next "$work/b.log" DESTDIR="$stage"
  check "the second install says that the links move" \
    log_says "$work/b.log" "/usr/local/bin/orvane pointed to /opt/orvane/bin/orvane"
  check "the links point to the second prefix" \
    points_to "$stage/usr/local/bin/orvane" /opt/orvane-next/bin/orvane
  check "uninstall the first prefix" \
    env DESTDIR="$stage" bash "$source/scripts/uninstall.sh" /opt/orvane
  check "the first prefix is gone" test ! -e "$stage/opt/orvane"
  check "the second prefix keeps its links" \
    points_to "$stage/usr/share/applications/orvane.desktop" /opt/orvane-next/share/applications/orvane.desktop
  check "the second prefix keeps its program" test -x "$stage/opt/orvane-next/bin/orvane"
  check "uninstall the second prefix" \
    env DESTDIR="$stage" bash "$source/scripts/uninstall.sh" /opt/orvane-next
  check "no file or link is left" no_files_below "$stage"
}

case_refusals() {
  local stage=$work/stage
  mkdir -p "$stage/usr/local/bin"
  echo "someone else's program" >"$stage/usr/local/bin/orvane-cli"
  ! install_linked /opt/orvane "$work/foreign.log" DESTDIR="$stage"
  check "a foreign file where a link goes stops the install" test $? -eq 0
  check "... with a message naming it" \
    log_says "$work/foreign.log" "/usr/local/bin/orvane-cli exists and is not a link into an Orvane prefix"
  check "... before any file is written" test ! -e "$stage/opt/orvane"
  check "... and the foreign file is untouched" \
    grep -qxF "someone else's program" "$stage/usr/local/bin/orvane-cli"

  (cd "$work" && ! install_build /opt/orvane "$work/relative.log" DESTDIR=relative/stage)
  check "a relative DESTDIR stops the install" test $? -eq 0
  check "... with a message" log_says "$work/relative.log" "DESTDIR 'relative/stage' is not an absolute path"

  local target=/opt/orvane-refusal-test-$$
  if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null &&
    setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$build/cmake_install.cmake"; then
    ! setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work" \
      "$cmake" --install "$build" --prefix "$target" >"$work/nobody.log" 2>&1
    check "a user without rights on /opt is refused" test $? -eq 0
  elif [ "$(id -u)" -ne 0 ] && [ ! -w /opt ]; then
    ! install_build "$target" "$work/nobody.log" HOME="$work"
    check "a user without rights on /opt is refused" test $? -eq 0
  else
    echo "skipped: no user without rights on /opt to try"
    : >"$work/nobody.log"
  fi
  if [ -s "$work/nobody.log" ]; then
    check "... with a message that says what to do" log_says "$work/nobody.log" "Install as root (sudo cmake --install BUILD_DIR), or into a folder of your own"
    check "... and nothing is written" test ! -e "$target"
  fi

  ! bash "$source/scripts/uninstall.sh" "$work/nothing-here" >"$work/nothing.log" 2>&1
  check "uninstalling where nothing is installed fails" test $? -eq 0
  check "... with a message" log_says "$work/nothing.log" "no Orvane install in $work/nothing-here"
}

# Starts the installed program under Xvfb, clicks Help and waits for the help window: 0 when
# it opened, 1 when it did not, 2 when the main window never showed, 3 when the program ended
# before it was asked to.
help_window_opens() {
  local program=$1
  cat >"$work/help_click.sh" <<'EOS'
#!/usr/bin/env bash
program=$1
work=$2
export XDG_CONFIG_HOME=$work/config
# A real window on the virtual display, whatever platform the test run chose.
export QT_QPA_PLATFORM=xcb
mkdir -p "$work/run" && cd "$work/run"
"$program" & pid=$!
wid=""
for _ in $(seq 1 300); do
  wid=$(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no main window"; kill $pid; exit 2; }
touch "$work/main-window-seen"
# Under load the window shows before it is wholly set up: its icon comes with the rest.
for _ in $(seq 1 100); do
  command -v xprop >/dev/null || break
  xprop -id "$wid" _NET_WM_ICON 2>/dev/null | head -n 1 >"$work/icon.txt"
  grep -qF "Icon (" "$work/icon.txt" && break
  sleep 0.1
done
# The Help button's centre, at dialog units (33, 426) of the 728 x 470 dialog.
read -r width height < <(xdotool getwindowgeometry "$wid" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
found=1
# A click that came while the program was still busy is given once more.
for _ in 1 2; do
  xdotool mousemove --window "$wid" $((33 * width / 728)) $((426 * height / 470)) click 1
  for _ in $(seq 1 50); do
    if xdotool search --name 'Orvane 2.0 Help' >/dev/null 2>&1; then found=0; break 2; fi
    sleep 0.1
  done
done
if [ $found = 1 ]; then
  echo "no help window; the windows shown:"
  xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
    echo "  $(xdotool getwindowname "$w" 2>/dev/null)"
  done
fi
if kill -0 $pid 2>/dev/null; then
  kill -TERM $pid
  wait $pid 2>/dev/null
else
  wait $pid
  echo "the program ended by itself, status $?"
  found=3
fi
exit $found
EOS
  # A virtual display that another program took at the same moment is tried again.
  local attempt status
  for attempt in 1 2 3; do
    rm -f "$work/main-window-seen"
    xvfb-run -a -s "-screen 0 1600x1000x24" bash "$work/help_click.sh" "$program" "$work"
    status=$?
    [ -f "$work/main-window-seen" ] && return $status
    echo "attempt $attempt: the main window did not show"
  done
  return 2
}

case_installed_help() {
  for tool in xvfb-run xdotool; do
    command -v $tool >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
  local stage=$work/stage p=$work/stage/opt/orvane
  check "install into /opt/orvane below DESTDIR" \
    install_build /opt/orvane "$work/install.log" DESTDIR="$stage"
  check "no help file beside the program (start-up must look in Doc/)" test ! -e "$p/bin/Orvane2.0.chm"
  check "Help opens the help file from Doc/" help_window_opens "$p/bin/orvane"
  if [ -f "$work/icon.txt" ]; then
    check "the main window shows the application icon" grep -qF "Icon (48 x 48)" "$work/icon.txt"
  fi
  rm "$p/Doc/Orvane2.0.chm"
  help_window_opens "$p/bin/orvane"
  check "without the help file, Help opens nothing" test $? -eq 1
}

case "$case_name" in
  system_layout | user_prefix_twice_and_uninstall | user_without_root | two_prefixes | refusals | \
    installed_help)
    "case_$case_name" ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
  done
  exit 1
fi
echo "all checks passed"
