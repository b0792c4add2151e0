#!/usr/bin/env bash
# Configures and builds the kit and its tests in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DNV_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
