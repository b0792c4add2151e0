#!/usr/bin/env bash
# Installs the built kit into a temporary DESTDIR, checks the layout, and
# runs installed per-model programs against a copy of the sample tree.
#   install_test.sh <build dir> <source dir> <installation root>
set -uo pipefail
build="$1" source="$2" root="$3"
. "$(dirname "$0")/models.sh"
work="$(mktemp -d)"
cupsd_dir="$work/cupsd"
trap '"$source/scripts/private-cupsd.sh" stop "$cupsd_dir" >/dev/null 2>&1; rm -rf "$work"' EXIT
dest="$work/dest"

DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1
check "cmake --install succeeds" test $? -eq 0
bin="$dest/usr/bin"
check "nvlabelconf installed once" test -f "$bin/nvlabelconf" -a -x "$bin/nvlabelconf"
check "nvsizetoollpr installed once" test -f "$bin/nvsizetoollpr" -a -x "$bin/nvsizetoollpr"
for model in $labelconf_models; do
  check "nvlabelconf_$model links to nvlabelconf" \
    test "$(readlink "$bin/nvlabelconf_$model")" = nvlabelconf
done
for model in $sizetool_models; do
  check "nvsizetoollpr_$model links to nvsizetoollpr" \
    test "$(readlink "$bin/nvsizetoollpr_$model")" = nvsizetoollpr
  check "$model/lpd/nvsizetoolcups links to the one spooler-side program" \
    test "$(readlink "$dest$root/$model/lpd/nvsizetoolcups")" = /usr/lib/nvlabelkit/nvsizetoolcups
done
check "the spooler-side program installed once" \
  test -f "$dest/usr/lib/nvlabelkit/nvsizetoolcups" -a -x "$dest/usr/lib/nvlabelkit/nvsizetoolcups"
check "no other copy of it" \
  test "$(find "$dest" -name nvsizetoolcups -type f | wc -l)" -eq 1
per_model=$(( $(wc -w <<<"$labelconf_models") + $(wc -w <<<"$sizetool_models") ))
check "the two programs and one name per model and tool, nothing else, in bin" \
  test "$(ls "$bin" | wc -l)" -eq $((per_model + 2))
check "nothing written into a model's inf/" \
  test -z "$(find "$dest" -path '*/inf*' -print -quit)"
check "manual pages installed" \
  test -f "$dest/usr/share/man/man1/nvlabelconf.1" -a -f "$dest/usr/share/man/man1/nvsizetoollpr.1"
for page in nvlabelconf.1 nvsizetoollpr.1; do
  check "$page installed as configured from the model table" \
    cmp -s "$build/man/$page" "$dest/usr/share/man/man1/$page"
done
check "manual page under a per-model command name" \
  test "$(readlink "$dest/usr/share/man/man1/nvsizetoollpr_kl6112a.1")" = nvsizetoollpr.1
completions="$dest/usr/share/bash-completion/completions"
check "completion script installed" test -f "$completions/nvlabelkit"
check "completion found under a per-model command name" \
  test "$(readlink "$completions/nvsizetoollpr_mp8054")" = nvlabelkit

# The installed programs at work on a copy of the sample tree.
cp -R "$source/examples/tree" "$work/root"
mkdir -p "$work/root/kl6112a/lpd"
ln -s "$dest/usr/lib/nvlabelkit/nvsizetoolcups" "$work/root/kl6112a/lpd/nvsizetoolcups"
export NV_TAVRIX_ROOT="$work/root"
# The installed sibling keeps the queue "labels" of a private print server.
CUPS_SERVER="$("$source/scripts/private-cupsd.sh" start "$cupsd_dir" "$source/examples/ppd/labels.ppd")"
check "private print server started" test -n "$CUPS_SERVER"
export CUPS_SERVER HOME="$work"
inf="$work/root/kl6112a/inf"
"$bin/nvlabelconf_kl6112a" -P labels -copy 3 -media 58X1 >"$work/out" 2>&1
check "installed nvlabelconf_kl6112a changes settings" test $? -eq 0 -a ! -s "$work/out"
check "settings file rewritten" grep -qx 'Copies=3' "$inf/nvkl6112arc"
"$bin/nvsizetoollpr_kl6112a" -P labels -n 'Tag 40' -w 40 -h 30 -S 1 >"$work/out" 2>&1
check "installed nvsizetoollpr_kl6112a adds a label" test $? -eq 0 -a ! -s "$work/out"
check "label entry recorded" grep -q '/Tag 40$' "$inf/nvkl6112afunc"
check "label among the queue's page sizes" \
  bash -c "lpoptions -p labels -l | grep -q '^PageSize/.* NvL0628'"
"$bin/nvsizetoollpr_kl6112a" -P labels -d 'Tag 40' >"$work/out" 2>&1
check "installed nvsizetoollpr_kl6112a deletes it" test $? -eq 0 -a ! -s "$work/out"
check "label entry removed" bash -c "! grep -q '/Tag 40\$' '$inf/nvkl6112afunc'"
finish
