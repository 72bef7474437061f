#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every compile line of the build compiles without floating-point contraction: the
# models, the sweep and the exports promise the same values bit for bit, which a fused
# multiply-add would break. Reads the build's compile_commands.json; prints each compile line
# that lacks -ffp-contract=off (or overrides it afterwards) and exits 1 when there is one.
#   scripts/check-fp-contract.sh BUILD_DIR
set -u
build=${1:?usage: check-fp-contract.sh BUILD_DIR}
commands="$build/compile_commands.json"
if [ ! -s "$commands" ]; then
  echo "fp-contract: $commands is missing or empty"
  exit 2
fi

lines=0
breaches=0
# CMake writes one "command" (or "arguments") entry per line; the last -ffp-contract= of a
# line is the one the compiler obeys.
while IFS= read -r entry; do
  lines=$((lines + 1))
  last=$(grep -oE -- '-ffp-contract=[a-z]+' <<<"$entry" | tail -n 1)
  if [ "$last" != "-ffp-contract=off" ]; then
    file=$(grep -oE -- '-c [^ "]+' <<<"$entry" | tail -n 1)
    echo "fp-contract: ${file#-c } is compiled with ${last:-no -ffp-contract=off}"
    breaches=$((breaches + 1))
  fi
done < <(grep -E '^[[:space:]]*"command":' "$commands")

if [ "$lines" -eq 0 ]; then
  echo "fp-contract: no compile line in $commands"
  exit 2
fi
if [ "$breaches" -gt 0 ]; then
  echo "fp-contract: $breaches of $lines compile lines may contract multiply-adds"
  exit 1
fi
echo "fp-contract: all $lines compile lines have -ffp-contract=off"
