#!/usr/bin/env bash
# Checks that the README's two commands work on a fresh machine: bootstraps
# a minimal Debian root (debootstrap --variant=minbase) from the machine's
# own Debian mirror, clones this checkout's committed state into it, and
# runs scripts/demo.sh, then scripts/test.sh, inside it as root, as a new
# user would. Each command's status and time are reported; the check fails
# when either fails.
#
#   scripts/fresh-root-check.sh [SUITE]   SUITE: a Debian release name
#                                         (bookworm, trixie); by default
#                                         the machine's own
#
# NV_FRESH_ROOT_COMMANDS (default "demo test") names the README's commands
# to run, in their order: "test demo" runs the tests first, "test" only them.
# NV_FUZZ_SECONDS (default 10 here) bounds the fuzzing inside the root.
# NV_FRESH_ROOT_KEEP=1 keeps the root for a look afterwards (the mounts are
# undone all the same). Needs root; installs debootstrap and git when
# missing. The root is made under ${TMPDIR:-/var/tmp} and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

say() { echo "fresh-root-check: $*" >&2; }
die() {
  say "$*"
  exit 1
}

[ $# -le 1 ] || die "usage: scripts/fresh-root-check.sh [SUITE]"
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mounts): run it as root"
if [ $# -eq 1 ]; then
  suite=$1
else
  # shellcheck source=/dev/null
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$suite" ] || die "cannot tell this machine's Debian release from /etc/os-release; name one"
fi
[[ "$suite" =~ ^[a-z]+$ ]] || die "not a Debian release name: $suite"

scripts/install-deps.sh fresh-root

# The machine's configured Debian mirror: the one apt takes its own
# release's main packages from (the sources may be in either format).
mirror=$(apt-cache policy 2>/dev/null | awk -v s="$(. /etc/os-release && echo "$VERSION_CODENAME")/main" '
  $2 ~ /^(https?|file):/ && $3 == s { print $2; exit }')
[ -n "$mirror" ] || die "no Debian mirror for this machine's release in apt's sources (apt-cache policy)"

work=$(mktemp -d "${TMPDIR:-/var/tmp}/nv-fresh-root.XXXXXX")
root="$work/root"
mounted=()

# Everything mounted into the root is unmounted again, also when a step
# fails or the run is interrupted; the root is removed only when nothing is
# mounted under it any more.
cleanup() {
  local status=$? pid i
  # Programs the commands left running in the root (a print server, say)
  # would keep the mounts busy.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[$i]}" 2>/dev/null || umount -R -l "${mounted[$i]}" ||
      { say "cannot unmount ${mounted[$i]}"; status=1; }
  done
  if grep -qF " $root" /proc/self/mounts; then
    say "something is still mounted under $root; it is left in place"
    exit 1
  fi
  if [ "${NV_FRESH_ROOT_KEEP:-0}" = 1 ]; then
    say "the root is kept in $root"
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'say interrupted; exit 130' INT
trap 'say terminated; exit 143' TERM

# Runs a step with its output in the log named, reporting its status and
# time; returns its status.
timed_step() {
  local name=$1 log=$2 start status=0
  shift 2
  start=$SECONDS
  say "$name (its output in $log) ..."
  "$@" >"$log" 2>&1 || status=$?
  say "$name: status $status after $((SECONDS - start)) s"
  return "$status"
}

mkdir "$root"
timed_step "debootstrap --variant=minbase $suite from $mirror" "$work/debootstrap.log" \
  debootstrap --variant=minbase "$suite" "$root" "$mirror" ||
  { tail -n 30 "$work/debootstrap.log" >&2; die "debootstrap failed"; }

# What a machine has that a bare root lacks: its host names, and a way to
# reach the mirror. Services installed inside are not started (the root
# shares this machine's network and must not take its ports); the tests
# start their own print servers.
[ -s "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

# The committed state, as a clone would have it.
git clone --quiet --no-hardlinks "$repo" "$root/root/nvlabelkit"

for dir in proc sys dev; do
  case $dir in
    proc) mount -t proc proc "$root/proc" ;;
    *)
      mount --rbind "/$dir" "$root/$dir"
      # Unmounting it again must not reach the machine's own mounts.
      mount --make-rslave "$root/$dir"
      ;;
  esac
  mounted+=("$root/$dir")
done

# The README's commands, in its order, as root in a login-like environment.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    NV_FUZZ_SECONDS="${NV_FUZZ_SECONDS:-10}" \
    /bin/bash -c "cd /root/nvlabelkit && $1"
}
commands=${NV_FRESH_ROOT_COMMANDS:-demo test}
failed=()
for command in $commands; do
  case $command in
    demo | test) ;;
    *) die "not one of the README's commands (demo, test): $command" ;;
  esac
  status=0
  timed_step "scripts/$command.sh in the $suite root" "$work/$command.log" in_root "scripts/$command.sh" ||
    status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/$command.log" >&2
    failed+=("scripts/$command.sh ended with status $status")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  die "on a fresh $suite root: ${failed[*]}"
fi
say "on a fresh $suite root: $(sed 's/\([a-z]*\)/scripts\/\1.sh/g; s/ /, then /g' <<<"$commands") ended with status 0"
