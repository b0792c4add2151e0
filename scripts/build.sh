#!/usr/bin/env bash
# Configures and builds the kit and its tests in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/configure.sh build -DNV_WERROR=ON
cmake --build build -j"$(nproc)"
