#!/usr/bin/env bash
# Installs what the kit needs on a fresh Debian 12 or 13 machine; does
# nothing when it is all there already. What is missing is decided by
# package (dpkg's own record), not by whether some command answers: a
# command can come with another package, without what the kit needs of it.
#
#   install-deps.sh             everything: building, the tests, the sanitizer
#                               and fuzz builds, the benchmark and the Debian
#                               package
#   install-deps.sh demo        only what scripts/demo.sh needs: the compiler,
#                               CMake, a build tool, the CUPS client library,
#                               and the CUPS server and client tools for its
#                               private print server
#   install-deps.sh fresh-root  what scripts/fresh-root-check.sh needs on the
#                               machine itself: debootstrap and git
#
# The demo's set is installed without the packages' recommendations: a new
# user's first run should not wait for hundreds of packages it never uses.
# The other sets take them, as apt does by default.
set -euo pipefail

set_name=${1:-all}
case "$set_name" in
  all | demo | fresh-root) ;;
  *)
    echo "usage: install-deps.sh [demo | fresh-root]" >&2
    exit 2
    ;;
esac

# Whether dpkg has the package installed and configured.
installed() {
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]
}

# What the programs and the private print server need (scripts/demo.sh and
# scripts/private-cupsd.sh): the demo's and the tests' sets have it.
base=(cmake g++ libcups2-dev cups-daemon cups-client)
# The tests: GoogleTest; the Debian package build (build-essential, which
# dpkg-buildpackage checks for, debhelper, dpkg-dev, lintian); clang and its
# fuzzing runtime; strace for the fault tests; groff and man-db for the
# manual pages; valgrind for the benchmark's counts.
tests=(make build-essential libgtest-dev strace groff-base man-db clang libclang-rt-dev
       valgrind debhelper dpkg-dev lintian)

apt_options=()
case "$set_name" in
  demo)
    wanted=("${base[@]}")
    # Either build tool will do; scripts/configure.sh picks Ninja when it is there.
    installed make || installed ninja-build || wanted+=(make)
    apt_options=(--no-install-recommends)
    ;;
  fresh-root) wanted=(debootstrap git) ;;
  all) wanted=("${base[@]}" "${tests[@]}") ;;
esac

missing=()
for package in "${wanted[@]}"; do
  installed "$package" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "install-deps: installing ${missing[*]} and what they depend on (apt-get's own lines follow)" >&2
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${apt_options[@]}" "${missing[@]}"
  echo "install-deps: installed ${missing[*]}" >&2
fi
