#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, configures, builds and runs every test.
#   scripts/test.sh          the normal build with warnings as errors (preset ci, folder build/)
#   scripts/test.sh --asan   the same tests under AddressSanitizer and UBSan (folder build-asan/)
# The presets carry the tests' environment (offscreen platform, sanitizer options).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=ci
[ "${1:-}" = "--asan" ] && preset=asan
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
