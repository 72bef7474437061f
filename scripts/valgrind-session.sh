#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one full scripted session (a design, its save and load, the editor's round trip of an
# edited order, the analyzer with an edited coefficient, a load of the analysis report and the
# way back) under valgrind's memcheck. Fails on any memory error and on any leak that is
# definitely, indirectly or possibly lost.
#   scripts/valgrind-session.sh            builds test_soak_session in build/ (preset dev)
#   ORVANE_VALGRIND_BUILD=dir scripts/...  uses another configured build folder
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORVANE_VALGRIND_BUILD:-}
if [ -z "$build" ]; then
  build=build
  cmake --preset dev >/dev/null
fi
cmake --build "$build" -j 2 --target test_soak_session
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
  --errors-for-leak-kinds=definite,indirect,possible --show-leak-kinds=definite,indirect,possible \
  --track-origins=yes --num-callers=30 \
  "$build/tests/soak/test_soak_session" scriptedSession
