#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and runs each one in turn
# for a given time on its committed corpus fuzz/corpus/<target>/.
#   scripts/fuzz.sh                      every target for 600 s
#   scripts/fuzz.sh 60 report_reader     one target for 60 s
#   scripts/fuzz.sh --merge 600          also merges the inputs that found new coverage into
#                                        the committed corpus (then review and commit them)
# New inputs go to build-fuzz/corpus/<target>/, crashes to build-fuzz/artifacts/. A target that
# finds a fault stops the script with its report; replay the saved input with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/artifacts/<target>-crash-...
# The targets run one after the other in a single process each (the machine may be shared).
# ORVANE_FUZZ_BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
seconds=${1:-600}
shift || true
targets=("$@")

bash scripts/install-deps.sh
build=${ORVANE_FUZZ_BUILD:-$root/build-fuzz}
cmake --preset fuzz -B "$build" >/dev/null
# Every target fuzz/CMakeLists.txt defines, unless some are named.
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < "$build/fuzz/targets.txt"
cmake --build "$build" -j 2 --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp

# Longest input of each target: what Load hands the reader, a settings file, a panel's texts.
max_len() {
  case $1 in
    report_reader) echo 65534 ;;
    preferences) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

summary=()
for target in "${targets[@]}"; do
  corpus=$root/fuzz/corpus/$target
  scratch=$build/corpus/$target
  mkdir -p "$scratch" "$corpus" "$build/artifacts"
  options=(-max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=30
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-")
  [ -f "$root/fuzz/fuzz_$target.dict" ] && options+=(-dict="$root/fuzz/fuzz_$target.dict")
  log=$build/$target.log
  echo "== fuzz_$target for ${seconds} s (log: $log)"
  if ! "$build/fuzz/fuzz_$target" "${options[@]}" "$scratch" "$corpus" >"$log" 2>&1; then
    grep -E "ERROR|check failed|runtime error|SUMMARY|Test unit written" "$log" || tail -40 "$log"
    echo "fuzz_$target found a fault: see $log" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  summary+=("$(printf '%-15s %12s runs %8s exec/s' "$target" "$runs" "$rate")")
  if [ "$merge" = 1 ]; then
    "$build/fuzz/fuzz_$target" -merge=1 -max_len="$(max_len "$target")" "$corpus" "$scratch" \
      >>"$log" 2>&1
  fi
done
printf '%s\n' "${summary[@]}"
