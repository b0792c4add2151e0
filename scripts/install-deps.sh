#!/usr/bin/env bash
# Installs what the kit needs on a fresh Debian machine; does nothing when
# it is all there already.
#
#   install-deps.sh        everything: building, the tests, the sanitizer and
#                          fuzz builds, the benchmark and the Debian package
#   install-deps.sh demo   only what scripts/demo.sh needs: the compiler, CMake,
#                          a build tool, the CUPS client library, and the CUPS
#                          server and client tools for its private print server
#
# The demo's set is installed without the packages' recommendations: a new
# user's first run should not wait for hundreds of packages it never uses.
set -euo pipefail

set_name=${1:-all}
case "$set_name" in
  all | demo) ;;
  *)
    echo "usage: install-deps.sh [demo]" >&2
    exit 2
    ;;
esac

missing=()
# What the programs and the private print server need (scripts/demo.sh and
# scripts/private-cupsd.sh): every set has it.
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v g++ >/dev/null 2>&1 || missing+=(g++)
[ -f /usr/include/cups/cups.h ] || missing+=(libcups2-dev)
[ -x /usr/sbin/cupsd ] || missing+=(cups-daemon)
[ -x /usr/sbin/lpadmin ] || missing+=(cups-client)

if [ "$set_name" = demo ]; then
  # Either build tool will do; scripts/configure.sh picks Ninja when it is there.
  command -v make >/dev/null 2>&1 || command -v ninja >/dev/null 2>&1 || missing+=(make)
  apt_options=(--no-install-recommends)
else
  command -v make >/dev/null 2>&1 || missing+=(make)
  [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  command -v strace >/dev/null 2>&1 || missing+=(strace)
  command -v groff >/dev/null 2>&1 || missing+=(groff-base)
  command -v man >/dev/null 2>&1 || missing+=(man-db)
  command -v clang++ >/dev/null 2>&1 || missing+=(clang)
  [ -n "$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ] || missing+=(libclang-rt-dev)
  command -v valgrind >/dev/null 2>&1 || missing+=(valgrind)  # scripts/bench.sh
  command -v dh >/dev/null 2>&1 || missing+=(debhelper)
  command -v dpkg-buildpackage >/dev/null 2>&1 || missing+=(dpkg-dev)
  command -v lintian >/dev/null 2>&1 || missing+=(lintian)
  apt_options=()
fi

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "install-deps: installing ${missing[*]} and what they depend on" >&2
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${apt_options[@]}" "${missing[@]}"
fi
