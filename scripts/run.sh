#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Orvane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF
cmake --build --preset dev -j "$(nproc)"
echo "The main window is not built yet."
