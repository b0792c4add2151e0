#!/usr/bin/env bash
# Builds the Debian package the way a user would (dpkg-buildpackage, without
# running the suite again), runs lintian on it, checks what it holds, and
# runs a per-model command and a manual page from the unpacked package. It
# never installs anything into this machine.
#   deb_test.sh <source dir> <installation root>
set -uo pipefail
source="$1" root="$2"
. "$(dirname "$0")/models.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A copy of the sources: the build writes into debian/ and its parent.
mkdir "$work/src"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files -co --exclude-standard -z | tar --null -cf - -T -) |
    tar -xf - -C "$work/src"
else
  (cd "$source" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$work/src"
fi
# A machine without the package's build dependencies fails here in one
# line that names them, not in the consequences of a build that never ran.
if ! (cd "$work/src" && DEB_BUILD_OPTIONS=nocheck dpkg-checkbuilddeps >"$work/deps.log" 2>&1); then
  echo "FAILED: this machine lacks the package's build dependencies ($(tr '\n' ' ' <"$work/deps.log"| sed 's/ *$//')); scripts/install-deps.sh installs them" >&2
  exit 1
fi
(cd "$work/src" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1)
if [ $? -ne 0 ]; then
  echo "FAILED: dpkg-buildpackage did not build the package; the end of its log:" >&2
  tail -n 30 "$work/build.log" >&2
  exit 1
fi
deb="$(ls "$work"/nvlabelkit_*_amd64.deb "$work"/nvlabelkit_*.deb 2>/dev/null | head -n 1)"
check "one .deb made" test -n "$deb"
check "debug symbols in their own package" test -n "$(ls "$work"/nvlabelkit-dbgsym_*.deb 2>/dev/null)"

lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>/dev/null
check "lintian finds no error and no warning" test $? -eq 0
check "lintian prints no tag" bash -c "! grep -E '^[EW]: ' '$work/lintian.log'"
[ -s "$work/lintian.log" ] && cat "$work/lintian.log" >&2

dpkg-deb -c "$deb" >"$work/contents" 2>&1
check "dpkg-deb reads it" test $? -eq 0
has() { grep -q -- "$1" "$work/contents"; }
check "nvlabelconf in /usr/bin" has ' \./usr/bin/nvlabelconf$'
check "nvsizetoollpr in /usr/bin" has ' \./usr/bin/nvsizetoollpr$'
check "nvlabelconf(1) compressed" has ' \./usr/share/man/man1/nvlabelconf\.1\.gz$'
check "nvsizetoollpr(1) compressed" has ' \./usr/share/man/man1/nvsizetoollpr\.1\.gz$'
for model in $labelconf_models; do
  check "nvlabelconf_$model" has " \./usr/bin/nvlabelconf_$model -> nvlabelconf$"
  check "nvlabelconf_$model(1)" \
    has " \./usr/share/man/man1/nvlabelconf_$model\.1\.gz -> nvlabelconf\.1\.gz$"
done
for model in $sizetool_models; do
  check "nvsizetoollpr_$model" has " \./usr/bin/nvsizetoollpr_$model -> nvsizetoollpr$"
  check "nvsizetoollpr_$model(1)" \
    has " \./usr/share/man/man1/nvsizetoollpr_$model\.1\.gz -> nvsizetoollpr\.1\.gz$"
done
check "one spooler-side program" has ' \./usr/lib/nvlabelkit/nvsizetoolcups$'
check "the lock directory is made at boot" has ' \./usr/lib/tmpfiles\.d/nvlabelkit\.conf$'
check "no other copy of it" test "$(grep -v ' -> ' "$work/contents" | grep -c 'nvsizetoolcups$')" -eq 1
describes_every_model() {
  local description model
  description="$(dpkg-deb -f "$deb" Description)"
  for model in $labelconf_models $sizetool_models; do
    grep -qw -- "$model" <<<"$description" || return 1
  done
}
check "the description names every model" describes_every_model
check "completion" has ' \./usr/share/bash-completion/completions/nvlabelkit$'
check "no model data in the package" bash -c "! grep -q '/inf' '$work/contents'"
# dpkg would count the driver's directories, /opt among them, as the
# package's own and remove them with it: the links are the scripts' work.
check "nothing under /opt in the package" bash -c "! grep -q ' \./opt' '$work/contents'"
check "depends on the CUPS client library" \
  bash -c "dpkg-deb -f '$deb' Depends | grep -q 'libcups2'"

# Installed and purged by dpkg into a system root of its own (the scripts
# run outside a chroot, under DPKG_ROOT): the links are made where the
# paper size tool looks, and a purge takes them and the directories made
# for them away, leaving /opt and what the driver put there.
installs_and_purges() {  # installs_and_purges <system root> <what the driver has there>
  local sys=$1 driver=$2 model
  mkdir -p "$sys/var/lib/dpkg/info" "$sys/var/lib/dpkg/updates" "$sys/opt"
  : >"$sys/var/lib/dpkg/status"
  : >"$sys/var/lib/dpkg/available"
  [ "$driver" = none ] || mkdir -p "$sys$root/kl6112a/inf"
  dpkg --root="$sys" --force-script-chrootless --force-depends --log=/dev/null \
    -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; return 1; }
  for model in $sizetool_models; do
    [ "$(readlink "$sys$root/$model/lpd/nvsizetoolcups")" = /usr/lib/nvlabelkit/nvsizetoolcups ] ||
      { echo "no link in $model/lpd after the install" >&2; return 1; }
  done
  dpkg --root="$sys" --force-script-chrootless --log=/dev/null --purge nvlabelkit \
    >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; return 1; }
  [ -d "$sys/opt" ] || { echo "/opt went with the package" >&2; return 1; }
  if [ "$driver" = none ]; then
    [ -z "$(ls -A "$sys/opt")" ] || { echo "left under /opt: $(find "$sys/opt" | tr '\n' ' ')" >&2; return 1; }
  else
    [ -d "$sys$root/kl6112a/inf" ] || { echo "the driver's kl6112a/inf went" >&2; return 1; }
    [ "$(find "$sys$root" | wc -l)" -eq 3 ] ||
      { echo "left under $root: $(find "$sys$root" | tr '\n' ' ')" >&2; return 1; }
  fi
  [ ! -e "$sys/var/lib/nvlabelkit" ] || { echo "the package's records stay after a purge" >&2; return 1; }
}
check "a purge leaves an empty /opt as it was" installs_and_purges "$work/sys1" none
check "a purge leaves the driver's directories" installs_and_purges "$work/sys2" kl6112a

# The unpacked package at work on a copy of the sample tree.
dpkg-deb -x "$deb" "$work/x"
cp -R "$source/examples/tree" "$work/root"
NV_TAVRIX_ROOT="$work/root" "$work/x/usr/bin/nvlabelconf_kl6112a" -P labels -copy 3 \
  >"$work/out" 2>&1
check "unpacked nvlabelconf_kl6112a changes settings" test $? -eq 0 -a ! -s "$work/out"
check "settings file rewritten" grep -qx 'Copies=3' "$work/root/kl6112a/inf/nvkl6112arc"
"$work/x/usr/bin/nvsizetoollpr_kl6112a" --version >"$work/out" 2>&1
check "unpacked nvsizetoollpr_kl6112a answers --version" grep -q '^nvsizetoollpr [0-9]' "$work/out"
MANWIDTH=80 man -l "$work/x/usr/share/man/man1/nvsizetoollpr_kl6112a.1.gz" >"$work/man" 2>&1
check "man shows nvsizetoollpr_kl6112a's page" grep -q '^NAME' "$work/man"
check "the page is the paper size tool's" grep -q 'nvsizetoollpr' "$work/man"
lists_every_model() {
  local model
  for model in $sizetool_models; do grep -qw -- "$model" "$work/man" || return 1; done
}
check "the page lists every model of the tool" lists_every_model
finish
