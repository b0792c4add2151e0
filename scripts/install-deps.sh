#!/usr/bin/env bash
# Installs what building and testing the kit needs on a fresh Debian
# machine; does nothing when it is all there already.
set -euo pipefail

missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v make >/dev/null 2>&1 || missing+=(make)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
command -v strace >/dev/null 2>&1 || missing+=(strace)
command -v groff >/dev/null 2>&1 || missing+=(groff-base)
command -v man >/dev/null 2>&1 || missing+=(man-db)
command -v clang++ >/dev/null 2>&1 || missing+=(clang)
[ -n "$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ] || missing+=(libclang-rt-dev)
[ -f /usr/include/cups/cups.h ] || missing+=(libcups2-dev)
[ -x /usr/sbin/cupsd ] || missing+=(cups-daemon)
[ -x /usr/sbin/lpadmin ] || missing+=(cups-client)
command -v valgrind >/dev/null 2>&1 || missing+=(valgrind)  # scripts/bench.sh
command -v dh >/dev/null 2>&1 || missing+=(debhelper)
command -v dpkg-buildpackage >/dev/null 2>&1 || missing+=(dpkg-dev)
command -v lintian >/dev/null 2>&1 || missing+=(lintian)

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
