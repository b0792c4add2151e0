#!/usr/bin/env bash
# Builds the Debian package of the kit and checks what it holds.
#   deb_test.sh <build dir> <installation root>
set -uo pipefail
build="$1" root="$2"
. "$(dirname "$0")/models.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1)
check "cpack builds a package" test $? -eq 0
deb="$(ls "$work"/*.deb 2>/dev/null | head -n 1)"
check "one .deb made" test -n "$deb"
dpkg-deb -c "$deb" >"$work/contents" 2>&1
check "dpkg-deb reads it" test $? -eq 0
has() { grep -q -- "$1" "$work/contents"; }
check "nvlabelconf in /usr/bin" has ' \./usr/bin/nvlabelconf$'
check "nvsizetoollpr in /usr/bin" has ' \./usr/bin/nvsizetoollpr$'
for model in $labelconf_models; do
  check "nvlabelconf_$model" has " \./usr/bin/nvlabelconf_$model -> nvlabelconf$"
done
for model in $sizetool_models; do
  check "nvsizetoollpr_$model" has " \./usr/bin/nvsizetoollpr_$model -> nvsizetoollpr$"
  check "$model sibling" has " \.$root/$model/lpd/nvsizetoolcups$"
done
check "nvlabelconf(1)" has ' \./usr/share/man/man1/nvlabelconf\.1'
check "nvsizetoollpr(1)" has ' \./usr/share/man/man1/nvsizetoollpr\.1'
check "completion" has ' \./usr/share/bash-completion/completions/nvlabelkit$'
check "no model data in the package" bash -c "! grep -q '/inf/' '$work/contents'"
finish
