#!/usr/bin/env bash
# Builds everything and runs the whole test suite: unit, end-to-end, fault
# injection, crash and concurrency tests; the same suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer; the benchmark once in its
# quick mode, so that its steps keep working (its figures are not judged
# here); then each fuzz target for a bounded time (NV_FUZZ_SECONDS, default
# 60; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
(cd build && ctest -j"$(nproc)" --output-on-failure)

echo "== The suite under AddressSanitizer and UndefinedBehaviorSanitizer =="
scripts/configure.sh build-asan -DNV_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ctest -j"$(nproc)" --output-on-failure)

echo "== The benchmark, quick mode (figures only) =="
scripts/bench.sh --quick

seconds="${NV_FUZZ_SECONDS:-60}"
if [ "$seconds" != 0 ]; then
  echo "== Fuzzing, $seconds s per target =="
  scripts/fuzz.sh "$seconds"
fi
