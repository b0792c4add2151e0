#!/usr/bin/env bash
# Builds the kit and shows both tools at work on a copy of the sample
# installation tree in examples/tree (the repository stays as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the three programs: the demo needs none of the tests, nor what they
# need installed (GoogleTest, clang, valgrind, the Debian tools). Its own
# build directory keeps it clear of the test build's configuration.
# Each step says what it waits for; apt-get's own lines show the install.
echo "demo: checking for the packages the demo needs (installing those missing, with apt-get)"
scripts/install-deps.sh demo
build=build-demo
echo "demo: configuring the build in $build/"
scripts/configure.sh "$build" -DBUILD_TESTING=OFF
echo "demo: building nvlabelconf, nvsizetoollpr and nvsizetoolcups (about a minute on 2 cores)"
cmake --build "$build" -j"$(nproc)" --target nvlabelconf nvsizetoollpr nvsizetoolcups >"$build/demo-build.log" 2>&1 ||
  { tail -n 40 "$build/demo-build.log" >&2; echo "demo: the build failed (above: the end of its log, $build/demo-build.log)" >&2; exit 1; }
echo "demo: starting a private print server and showing the tools"

demo=$(mktemp -d)
trap 'scripts/private-cupsd.sh stop "$demo/cupsd" >/dev/null 2>&1 || true; rm -rf "$demo"' EXIT
cp -R examples/tree "$demo/root"
mkdir "$demo/bin"
ln -s "$PWD/$build/labelconf/nvlabelconf" "$demo/bin/nvlabelconf_kl6112a"
ln -s "$PWD/$build/sizetool/nvsizetoollpr" "$demo/bin/nvsizetoollpr_kl6112a"
mkdir -p "$demo/root/kl6112a/lpd"
ln -s "$PWD/$build/spooler/nvsizetoolcups" "$demo/root/kl6112a/lpd/nvsizetoolcups"
for program in "$demo"/bin/* "$demo/root/kl6112a/lpd/nvsizetoolcups"; do
  [ -x "$program" ] || { echo "demo: $program: no program there" >&2; exit 1; }
done
export NV_TAVRIX_ROOT="$demo/root"
# A private print server on a free loopback port with the queue "labels";
# the machine's own print system is not touched.
CUPS_SERVER="$(scripts/private-cupsd.sh start "$demo/cupsd" examples/ppd/labels.ppd)"
# The queue locks go to the demo's own directory, not to /run/lock.
export CUPS_SERVER HOME="$demo" NV_QUEUE_LOCK_DIR="$demo/locks"
export PATH="$demo/bin:$PATH"
inf="$NV_TAVRIX_ROOT/kl6112a/inf"
rc="$inf/nvkl6112arc"

run() {
  printf '\n$'
  printf ' %q' "$@"
  printf '\n'
  set +e
  "$@" 2>&1
  local status=$?
  set -e
  printf '(exit status %d)\n' "$status"
}

echo "Sample installation tree: NV_TAVRIX_ROOT=$NV_TAVRIX_ROOT"
echo "Private print server: CUPS_SERVER=$CUPS_SERVER, queue labels"
run nvlabelconf_kl6112a -P labels
run nvlabelconf_kl6112a -P labels -copy 2 -half DITHER -brit 3 -media 'Shipping 62mm'
run cat "$rc"
echo
echo "The next command asks for a setting this model does not allow: it is"
echo "refused on purpose (status 11), and nothing is written."
run nvlabelconf_kl6112a -P labels -peeler ON
run nvlabelconf_kl6112a -P labels -media 58X1 -copy 1
run cat "$rc"

# Shows every file that records custom labels.
show_label_files() {
  run sed -n '/\[CustomTape\]/,$p' "$inf/nvkl6112afunc"
  run cat "$inf/paperinfkl6112apt1" "$inf/ImagingArea" "$inf/PaperDimension"
  run ls "$inf/customtape"
  run grep MediaSize "$rc"
}

echo
echo "== The life of a custom label =="
run nvsizetoollpr_kl6112a -P labels -n 'Box 100x150' -w 100 -h 150 -g 3 -t 1.5 -b 1.5 -l 1.5 -r 1.5 -S 1
show_label_files
run lpoptions -p labels -l
run grep 'Box 100x150' "$demo/cupsd/ppd/labels.ppd"
run nvlabelconf_kl6112a -P labels -media 'Box 100x150'
run grep MediaSize "$rc"
run nvsizetoollpr_kl6112a -P labels -d 'Box 100x150'
show_label_files
run lpoptions -p labels -l

echo
echo "== What is stored, and a second queue brought in step =="
run nvlabelconf_kl6112a -P labels --show
run nvsizetoollpr_kl6112a -P labels -n 'Box 100x150' -w 100 -h 150 -g 3 -t 1.5 -b 1.5 -l 1.5 -r 1.5 -S 1
# A second queue for the same printer, made after the labels: it has none.
echo
echo "A second queue for the same printer, made after the labels: it has none."
echo "(lpadmin warns that printer drivers are deprecated: the print server still"
echo "takes a queue description file, which the tools keep in step.)"
run lpadmin -p labels2 -E -v file:///dev/null -P examples/ppd/labels.ppd
run nvsizetoollpr_kl6112a -P labels2 --list
run nvsizetoollpr_kl6112a -P labels2 --sync
run nvsizetoollpr_kl6112a -P labels2 --list
run nvsizetoollpr_kl6112a -P labels2 --sync
