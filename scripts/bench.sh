#!/usr/bin/env bash
# Measures what one run of each tool costs:
#   - instructions counted by callgrind (exact from run to run, unlike
#     seconds) at 20, 1k and 10k custom labels, against a C "hello world"
#     measured in the same run, with a stand-in spooler side that succeeds;
#   - the time the bash completion takes to offer the labels at 10k;
#   - the wall time of a label addition, a deletion and a replacement that
#     go through the real nvsizetoolcups to a private print server, against
#     "lpadmin -p labels -P <the queue's own PPD>" there, each the median of
#     20 runs;
#   - the wall time of --sync adding the labels of a 10k tree to a fresh
#     queue, against one "lpadmin -P" of the PPD that results, and of --list
#     and a --sync that changes nothing, against one "lpoptions -l" of that
#     queue.
# Goals, each against its reference in the same run:
#   - every run with 20 labels: at most 3.5 times the floor (the tools link
#     the C library dynamically, and the loader binding the C library
#     functions they call costs about as much again as the floor's whole
#     run);
#   - every run with 10k labels: at most 12M, and at most 10.5 times 1k;
#   - completing -media or -d at 10k labels: within 50 ms;
#   - a label addition, a deletion and a replacement: each within 2 times
#     lpadmin (it checks the queue's state and PPD right before its
#     hand-back and reads the PPD back after it);
#   - at 10k labels --list and a --sync that changes nothing: each within 2
#     times lpoptions -l; --sync adding them all: within 3 times lpadmin -P.
#
#   scripts/bench.sh            full run: every goal judged
#   scripts/bench.sh --quick    the instruction counts at 20, 1k and 10k
#                               labels, judged (they are exact, so the test
#                               command runs this and fails on a miss); one
#                               run of each timed step, at 100 labels for
#                               the queue's, printed but never judged
#
# Either mode fails, with a message on standard error, when a step does: a
# command ending non-zero, a wrong completion answer, a label that does not
# reach the print queue, a print server that does not start.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
repo="$(pwd)"
# Decimal points in EPOCHREALTIME and awk's output, whatever the caller's locale.
export LC_ALL=C

usage() {
  echo "usage: scripts/bench.sh [--quick]" >&2
  exit 2
}

fail() {
  echo "bench: $*" >&2
  exit 1
}

quick=0
[ $# -le 1 ] || usage
case "${1-}" in
  "") ;;
  --quick) quick=1 ;;
  *) usage ;;
esac
sizes=(20 1000 10000)
if ((quick)); then
  runs=1
  queue_labels=100
else
  runs=20
  queue_labels=10000
fi
largest=${sizes[-1]}

scripts/install-deps.sh
scripts/configure.sh build-bench -DBUILD_TESTING=OFF
cmake --build build-bench -j"$(nproc)" --target nvlabelconf nvsizetoollpr nvsizetoolcups >/dev/null ||
  fail "the build in build-bench failed"
completion="$repo/build-bench/completion/nvlabelkit.bash"  # configured from completion/*.in
[ -f "$completion" ] || fail "the build made no $completion"

work="$(mktemp -d)"
# Stops the private print server (by the process id its directory records)
# before removing the directory it writes into.
# shellcheck disable=SC2317 # run by the trap below
cleanup() {
  local status=$?
  if [ -e "$work/cupsd" ] && ! "$repo/scripts/private-cupsd.sh" stop "$work/cupsd" >/dev/null; then
    echo "bench: the private print server in $work/cupsd did not stop; $work is left in place" >&2
    exit 1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'echo "bench: interrupted" >&2; exit 130' INT
trap 'echo "bench: terminated" >&2; exit 143' TERM

mkdir "$work/bin"
ln -s "$repo/build-bench/labelconf/nvlabelconf" "$work/bin/nvlabelconf_kl6112a"
ln -s "$repo/build-bench/sizetool/nvsizetoollpr" "$work/bin/nvsizetoollpr_kl6112a"
printf '#include <stdio.h>\nint main(void) { puts("hello, world"); return 0; }\n' >"$work/hello.c"
cc -O2 -o "$work/hello" "$work/hello.c"

# The spooler side's stand-in: a change's question is answered (the queue
# is there and has none of the labels) and its go-ahead taken; anything
# else succeeds at once.
cat >"$work/spooler-standin" <<'STANDIN'
#!/bin/sh
[ "$NV_LABEL_REQUEST" = 1 ] || exit 0
while IFS= read -r line; do [ "$line" = state ] && break; done
printf 'queue\tok\nready\n'
read -r line
exit 0
STANDIN
chmod 755 "$work/spooler-standin"

# A copy of the sample tree with n custom labels "Label 00000" ... in every
# file that records them; the spooler side is the stand-in.
lay_tree() {
  local n=$1 dir=$2
  cp -R examples/tree "$dir"
  mkdir -p "$dir/kl6112a/lpd"
  ln -s "$work/spooler-standin" "$dir/kl6112a/lpd/nvsizetoolcups"
  local inf="$dir/kl6112a/inf"
  awk -v n="$n" -v func="$inf/nvkl6112afunc" -v info="$inf/paperinfkl6112apt1" \
      -v area="$inf/ImagingArea" -v dim="$inf/PaperDimension" 'BEGIN {
    for (i = 0; i < n; i++) {
      id = sprintf("NvL0B28%03X%05X", 30, i)
      name = sprintf("Label %05d", i)
      print id "/" name >> func
      printf "%s/%s:\t%d\t%d\n", id, name, 296, 215 >> info
      printf "%s:\t4.25\t8.50\t109.13\t76.54\n", id >> area
      printf "%s:\t113.39\t85.04\n", id >> dim
    }
  }'
}

for n in "${sizes[@]}"; do lay_tree "$n" "$work/tree$n"; done

# Instructions of one run of the command in a fresh copy of tree n, the
# floor's included, in one fixed environment: start-up reads the
# environment, so the caller's would make the counts, and their ratios,
# differ from one shell to the next.
count() {
  local n=$1 status=0 summary
  shift
  rm -rf "$work/run"
  cp -R "$work/tree$n" "$work/run"
  env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work" LC_ALL=C NV_TAVRIX_ROOT="$work/run" \
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>"$work/cg.log" ||
    status=$?
  if ((status != 0)); then
    echo "bench: '$*' at $n labels ended with status $status; the end of its log:" >&2
    tail -n 20 "$work/cg.log" >&2
    exit 1
  fi
  summary="$(sed -n 's/^summary: //p' "$work/cg.out")"
  [[ "$summary" =~ ^[0-9]+$ ]] || fail "no instruction count for '$*' at $n labels"
  echo "$summary"
}

human() {  # 1234567 -> 1.2M
  awk -v v="$1" 'BEGIN {
    if (v >= 1e9) printf "%.2fG", v / 1e9; else if (v >= 1e6) printf "%.1fM", v / 1e6;
    else printf "%.0fk", v / 1e3 }'
}

size_name() {  # 1000 -> 1k
  if (($1 >= 1000 && $1 % 1000 == 0)); then echo "$(($1 / 1000))k"; else echo "$1"; fi
}

floor="$(count "${sizes[0]}" "$work/hello")"
names=("settings change" "listing" "label addition" "label deletion")
commands=(
  "nvlabelconf_kl6112a -P labels -copy 2 -media 58X1"
  "nvlabelconf_kl6112a -P labels"
  "nvsizetoollpr_kl6112a -P labels -n Bench -w 40 -h 30 -g 3 -S 1"
  "nvsizetoollpr_kl6112a -P labels -d Label_00010"
)
small="$(size_name "${sizes[0]}")"
big="$(size_name "$largest")"
before="$(size_name "${sizes[-2]}")"

missed=0
printf '%s\n\n' "Instructions per run (callgrind, judged); the floor, a C \"hello world\" linked dynamically, takes $(human "$floor")."
header="| run |"
rule="|---|"
for n in "${sizes[@]}"; do
  header+=" $(size_name "$n") labels |"
  rule+="---|"
done
printf '%s %s / floor | %s / %s |\n%s---|---|\n' "$header" "$small" "$big" "$before" "$rule"
for i in "${!names[@]}"; do
  read -r -a cmd <<<"${commands[$i]}"
  # The deletion's label name holds a blank.
  cmd=("${cmd[@]/Label_/Label }")
  row="| ${names[$i]} |"
  counts=()
  for n in "${sizes[@]}"; do
    counts+=("$(count "$n" "${cmd[@]}")")
    row+=" $(human "${counts[-1]}") |"
  done
  r_small="$(awk -v a="${counts[0]}" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')"
  r_big="$(awk -v a="${counts[-1]}" -v b="${counts[-2]}" 'BEGIN { printf "%.2f", a / b }')"
  printf '%s %s | %s |\n' "$row" "$r_small" "$r_big"
  # Counts are exact: judged in both modes.
  awk -v r="$r_small" 'BEGIN { exit !(r > 3.5) }' &&
    { echo "MISSED: ${names[$i]} at $small labels over 3.5 times the floor" >&2; missed=1; }
  awk -v r="$r_big" 'BEGIN { exit !(r > 10.5) }' &&
    { echo "MISSED: ${names[$i]} $big / $before over 10.5" >&2; missed=1; }
  [ "${counts[-1]}" -le 12000000 ] || { echo "MISSED: ${names[$i]} at $big over 12M" >&2; missed=1; }
done

# The completion at the largest tree: the best of five answers, in
# milliseconds. The word typed is the start of the last ten label names, and
# the answer must be exactly those ten names.
complete_ms() {
  local command=$1 option=$2 last
  printf -v last '%05d' $((largest - 1))
  NV_TAVRIX_ROOT="$work/tree$largest" PATH="$work/bin:$PATH" bash -c '
    compopt() { :; }  # outside of a real completion
    source "$1" || exit 1
    spec=$(complete -p "$2" 2>&1) || { echo "bench: no completion for $2: $spec" >&2; exit 1; }
    function=$(sed -n "s/.* -F \([^ ]*\) .*/\1/p" <<<"$spec")
    expected=()
    for d in 0 1 2 3 4 5 6 7 8 9; do expected+=("Label $4$d"); done
    best=999999
    for i in 1 2 3 4 5; do
      COMP_WORDS=("$2" -P labels "$3" "Label\\ $4")
      COMP_CWORD=4
      COMP_LINE="$2 -P labels $3 Label\\ $4"
      COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      start=${EPOCHREALTIME/./}
      "$function" "$2" "Label\\ $4" "$3"
      ms=$(( (${EPOCHREALTIME/./} - start) / 1000 ))
      (( ms < best )) && best=$ms
      if [[ "${COMPREPLY[*]}" != "${expected[*]}" ]]; then
        echo "bench: completing $2 $3 Label\\ $4: wrong answer, ${#COMPREPLY[@]} names:" >&2
        printf "  %s\n" "${COMPREPLY[@]}" >&2
        exit 1
      fi
    done
    echo "$best"' _ "$completion" "$command" "$option" "${last:0:4}"
}
echo
for pair in "nvlabelconf_kl6112a -media" "nvsizetoollpr_kl6112a -d"; do
  read -r command option <<<"$pair"
  ms="$(complete_ms "$command" "$option")" || fail "completing $command $option failed"
  if ((quick)); then
    printf 'completing %s %s at %s labels: %s ms (best of 5; shown, judged in a full run)\n' "$command" "$option" "$big" "$ms"
    continue
  fi
  printf 'completing %s %s at %s labels: %s ms (best of 5)\n' "$command" "$option" "$big" "$ms"
  [ "$ms" -le 50 ] || { echo "MISSED: completion of $option over 50 ms" >&2; missed=1; }
done

# The trees written above are on their way to the disk still: the timed
# runs below, the references' included, start on a quiet disk.
sync

# The spooler: the real nvsizetoolcups in a copy of the sample tree, a
# private print server with the sample queue "labels", and a copy of the PPD
# the server keeps for the queue, which lpadmin hands back unchanged.
cp -R examples/tree "$work/spool-root"
mkdir -p "$work/spool-root/kl6112a/lpd"
ln -s "$repo/build-bench/spooler/nvsizetoolcups" "$work/spool-root/kl6112a/lpd/nvsizetoolcups"
server="$(scripts/private-cupsd.sh start "$work/cupsd" examples/ppd/labels.ppd)" ||
  fail "the private print server did not start"
queue_ppd="$work/cupsd/ppd/labels.ppd"
cp "$queue_ppd" "$work/labels.ppd"
# The queue locks go to the run's own directory, not to /run/lock.
export CUPS_SERVER="$server" HOME="$work" NV_TAVRIX_ROOT="$work/spool-root" PATH="$work/bin:$PATH" \
  NV_QUEUE_LOCK_DIR="$work/locks"

# Runs the command once and appends its wall time in microseconds to the
# array named first.
timed() {
  local -n into=$1
  shift
  local start end status=0
  start=${EPOCHREALTIME/./}
  "$@" >"$work/out" 2>"$work/err" || status=$?
  end=${EPOCHREALTIME/./}
  if ((status != 0)); then
    echo "bench: '$*' ended with status $status; its output:" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
  fi
  into+=($((end - start)))
}

# Every run does real work: each addition adds a label the queue does not
# have, the replacement gives it another size, the deletion takes it away
# again, and lpadmin replaces the PPD.
adds=()
replaces=()
deletes=()
lpadmins=()
for ((i = 1; i <= runs; i++)); do
  timed adds nvsizetoollpr_kl6112a -P labels -n "Bench $i" -w 40 -h 30 -g 3 -S 1
  grep -qF "/Bench $i:" "$queue_ppd" || fail "after adding 'Bench $i' the queue has no such page size"
  timed replaces nvsizetoollpr_kl6112a -P labels -n "Bench $i" -w 50 -h 30 -g 3 -S 1
  grep -qF "/Bench $i:" "$queue_ppd" || fail "after replacing 'Bench $i' the queue has no such page size"
  timed deletes nvsizetoollpr_kl6112a -P labels -d "Bench $i"
  ! grep -qF "/Bench $i:" "$queue_ppd" || fail "after deleting 'Bench $i' the queue still has it"
  timed lpadmins lpadmin -p labels -P "$work/labels.ppd"
done

median_ms() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Judged in the full run only: wall times are figures where machines are busy.
judge() {  # name ratio most
  ((quick)) && return 0
  awk -v r="$2" -v m="$3" 'BEGIN { exit !(r > m) }' &&
    { echo "MISSED: $1 over $3 times its reference" >&2; missed=1; }
  return 0
}

add_ms="$(median_ms "${adds[@]}")"
replace_ms="$(median_ms "${replaces[@]}")"
delete_ms="$(median_ms "${deletes[@]}")"
lpadmin_ms="$(median_ms "${lpadmins[@]}")"
add_ratio="$(ratio "$add_ms" "$lpadmin_ms")"
replace_ratio="$(ratio "$replace_ms" "$lpadmin_ms")"
delete_ratio="$(ratio "$delete_ms" "$lpadmin_ms")"

# The queue side at many labels: a second queue of the same PPD, the
# driver's tree with the labels, the real spooler side.
CUPS_SERVER="$server" lpadmin -p big -E -v file:///dev/null -P "$work/labels.ppd" 2>/dev/null ||
  fail "lpadmin could not make the queue 'big'"
lay_tree "$queue_labels" "$work/big-root"
rm "$work/big-root/kl6112a/lpd/nvsizetoolcups"
ln -s "$repo/build-bench/spooler/nvsizetoolcups" "$work/big-root/kl6112a/lpd/nvsizetoolcups"
syncs_added=()
lists=()
syncs_same=()
lpoptions_runs=()
lpadmin_big=()
NV_TAVRIX_ROOT="$work/big-root" timed syncs_added nvsizetoollpr_kl6112a -P big --sync
big_ppd="$work/cupsd/ppd/big.ppd"
[ "$(grep -c '^\*PageSize NvL' "$big_ppd")" -ge "$queue_labels" ] ||
  fail "after --sync the queue 'big' lacks page sizes of the labels"
cp "$big_ppd" "$work/big.ppd"
for ((i = 1; i <= (runs < 5 ? runs : 5); i++)); do
  NV_TAVRIX_ROOT="$work/big-root" timed lists nvsizetoollpr_kl6112a -P big --list
  NV_TAVRIX_ROOT="$work/big-root" timed syncs_same nvsizetoollpr_kl6112a -P big --sync
  timed lpoptions_runs lpoptions -p big -l
  timed lpadmin_big lpadmin -p big -P "$work/big.ppd"
done
sync_added_ms="$(median_ms "${syncs_added[@]}")"
list_ms="$(median_ms "${lists[@]}")"
sync_same_ms="$(median_ms "${syncs_same[@]}")"
lpoptions_ms="$(median_ms "${lpoptions_runs[@]}")"
lpadmin_big_ms="$(median_ms "${lpadmin_big[@]}")"
list_ratio="$(ratio "$list_ms" "$lpoptions_ms")"
sync_same_ratio="$(ratio "$sync_same_ms" "$lpoptions_ms")"
sync_added_ratio="$(ratio "$sync_added_ms" "$lpadmin_big_ms")"

echo
if ((runs == 1)); then
  echo "Wall time against a private print server, one run of each (shown, not judged):"
  time_heading="ms, one run"
else
  echo "Wall time against a private print server, median of $runs runs of each (of 5 at $(size_name "$queue_labels") labels, the first --sync once):"
  time_heading="median ms"
fi
echo
printf '| run | %s | / reference |\n|---|---|---|\n' "$time_heading"
printf '| label addition | %s | %s |\n' "$add_ms" "$add_ratio"
printf '| label replacement | %s | %s |\n' "$replace_ms" "$replace_ratio"
printf '| label deletion | %s | %s |\n' "$delete_ms" "$delete_ratio"
printf '| lpadmin -p labels -P (the same PPD) | %s | 1.00 |\n' "$lpadmin_ms"
q="$(size_name "$queue_labels")"
printf '| --sync adding %s labels to a fresh queue | %s | %s |\n' "$q" "$sync_added_ms" "$sync_added_ratio"
printf '| lpadmin -p big -P (the PPD that results) | %s | 1.00 |\n' "$lpadmin_big_ms"
printf '| --list at %s labels | %s | %s |\n' "$q" "$list_ms" "$list_ratio"
printf '| --sync at %s labels, nothing to change | %s | %s |\n' "$q" "$sync_same_ms" "$sync_same_ratio"
printf '| lpoptions -p big -l | %s | 1.00 |\n' "$lpoptions_ms"
judge "label addition" "$add_ratio" 2
judge "label deletion" "$delete_ratio" 2
judge "label replacement" "$replace_ratio" 2
judge "--sync adding $q labels" "$sync_added_ratio" 3
judge "--list at $q labels" "$list_ratio" 2
judge "--sync at $q labels with nothing to change" "$sync_same_ratio" 2
exit "$missed"
