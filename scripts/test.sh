#!/usr/bin/env bash
# Builds everything and runs the whole test suite: unit, end-to-end, fault
# injection, crash and concurrency tests; the same suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer; the benchmark once in its
# quick mode, which fails the run when an instruction goal is missed (the
# counts are exact; its wall times are printed, never judged); then each
# fuzz target for a bounded time (NV_FUZZ_SECONDS, default 60; 0 skips
# fuzzing).
#
#   scripts/test.sh           all of it
#   scripts/test.sh --check   only the checks of the machine made first
set -euo pipefail
cd "$(dirname "$0")/.."

die() {
  echo "test.sh: $*" >&2
  exit 1
}

# The suite needs root (private print servers, runs as another user or with
# another group) and a print server of its own; tests that lack them fail,
# so say what is missing before the long build rather than after it.
check_machine() {
  local PATH="$PATH:/usr/sbin:/sbin" tool dir server answer
  [ "$(id -u)" -eq 0 ] ||
    die "the tests need root (they start private print servers and run programs as other users): run this as root"
  for tool in cupsd lpadmin lpstat lpoptions lp; do
    command -v "$tool" >/dev/null 2>&1 || die "the tests need $tool, which is not installed (install cups-daemon and cups-client)"
  done
  dir=$(mktemp -d) || die "cannot make a temporary directory"
  if ! server=$(scripts/private-cupsd.sh start "$dir/cupsd" examples/ppd/labels.ppd); then
    scripts/private-cupsd.sh stop "$dir/cupsd" >/dev/null 2>&1 || true
    rm -rf "$dir"
    die "the tests need a private print server, and scripts/private-cupsd.sh could not start one (see above)"
  fi
  answer=$(CUPS_SERVER="$server" lpstat -r 2>&1) || true
  scripts/private-cupsd.sh stop "$dir/cupsd" || die "could not stop the private print server in $dir/cupsd"
  rm -rf "$dir"
  [[ "$answer" == *"scheduler is running"* ]] ||
    die "the private print server on $server did not answer (lpstat -r: $answer)"
  echo "== Machine: root, cupsd and the client tools, a private print server answers =="
}

case "${1:-}" in
  "" | --check) ;;
  *) die "usage: scripts/test.sh [--check]" ;;
esac
# What a fresh machine lacks is installed first, so that the checks judge
# the machine and not a missing package.
scripts/install-deps.sh
check_machine
[ "${1:-}" = --check ] && exit 0

scripts/build.sh
(cd build && ctest -j"$(nproc)" --output-on-failure)

echo "== The suite under AddressSanitizer and UndefinedBehaviorSanitizer =="
scripts/configure.sh build-asan -DNV_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ctest -j"$(nproc)" --output-on-failure)

echo "== The benchmark, quick mode (instruction goals judged, times only shown) =="
scripts/bench.sh --quick

seconds="${NV_FUZZ_SECONDS:-60}"
if [ "$seconds" != 0 ]; then
  echo "== Fuzzing, $seconds s per target =="
  scripts/fuzz.sh "$seconds"
fi
