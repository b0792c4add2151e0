#!/usr/bin/env bash
# Configures a build directory of the kit quietly: scripts/configure.sh DIR
# [cmake options...]. A new directory gets the Ninja generator when ninja is
# installed (it starts work sooner than make); a directory configured before
# keeps the generator it has.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
