#!/usr/bin/env bash
# Builds the kit and shows the settings tool at work on a copy of the
# sample installation tree in examples/tree (the repository stays as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null

demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
cp -R examples/tree "$demo/root"
mkdir "$demo/bin"
ln -s "$PWD/build/labelconf/nvlabelconf" "$demo/bin/nvlabelconf_kl6112a"
export NV_TAVRIX_ROOT="$demo/root"
export PATH="$demo/bin:$PATH"
rc="$NV_TAVRIX_ROOT/kl6112a/inf/nvkl6112arc"

run() {
  printf '\n$ %s\n' "$*"
  set +e
  "$@" 2>&1
  local status=$?
  set -e
  printf '(exit status %d)\n' "$status"
}

echo "Sample installation tree: NV_TAVRIX_ROOT=$NV_TAVRIX_ROOT"
run nvlabelconf_kl6112a -P labels
run nvlabelconf_kl6112a -P labels -copy 2 -half DITHER -brit 3 -media 'Shipping 62mm'
run cat "$rc"
run nvlabelconf_kl6112a -P labels -peeler ON
run nvlabelconf_kl6112a -P labels -media 58X1 -copy 1
run cat "$rc"
