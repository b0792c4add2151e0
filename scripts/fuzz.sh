#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each one for a
# bounded time on a scratch copy of its seed corpus and kept crash inputs,
# so the repository is not changed.
#
#   scripts/fuzz.sh [seconds-per-target]     (default 60)
#
# Prints one line per target with its number of executions and a total.
# Exits non-zero when a target finds a crash, a leak or a hang; its log and
# the input that caused it are then kept in the directory that is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: $0 [seconds-per-target]" >&2
  exit 2
fi
mapfile -t targets < <(sed -n 's/^\(fuzz_[a-z_]*\) .*/\1/p' fuzz/targets.txt)
[ "${#targets[@]}" -gt 0 ] || { echo "fuzz.sh: no targets in fuzz/targets.txt" >&2; exit 1; }

scripts/install-deps.sh
CC=clang CXX=clang++ scripts/configure.sh build-fuzz -DNV_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build-fuzz -j"$(nproc)" >/dev/null

# The targets write and sync small files all the time: prefer memory.
base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work="$(mktemp -d "$base/nvfuzz-run.XXXXXX")"
keep=0
trap '[ "$keep" -eq 1 ] || rm -rf "$work"' EXIT

total=0
crashed=0
for target in "${targets[@]}"; do
  dir="$work/$target"
  mkdir -p "$dir/corpus" "$dir/tmp" "$dir/findings"
  cp -- fuzz/corpus/"$target"/* "$dir/corpus/"
  if [ -d "fuzz/regressions/$target" ]; then
    cp -- fuzz/regressions/"$target"/* "$dir/corpus/"
  fi

  # Each target makes its own files under TMPDIR; the fuzzer's findings go
  # to findings/. A single input running longer than 30 s counts as a hang.
  set +e
  (cd "$dir" && TMPDIR="$dir/tmp" timeout $((seconds + 300)) \
     "$repo/build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
     -print_final_stats=1 -artifact_prefix="$dir/findings/" "$dir/corpus") \
    >"$dir/fuzz.log" 2>&1
  status=$?
  set -e

  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log" | tail -n 1)"
  executions="${executions:-0}"
  total=$((total + executions))
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$dir/findings")" ]; then
    crashed=$((crashed + 1))
    keep=1
    echo "$target: $executions executions, CRASH (exit $status; log $dir/fuzz.log, inputs $dir/findings/)"
    grep -E "^(==[0-9]+==ERROR|SUMMARY|fuzz: check failed|.*runtime error)" "$dir/fuzz.log" | head -n 5 || true
  else
    echo "$target: $executions executions, no crash"
  fi
done

if [ "$crashed" -ne 0 ]; then
  echo "total: $total executions, $crashed of ${#targets[@]} targets crashed (kept in $work)"
  exit 1
fi
echo "total: $total executions, no crash"
