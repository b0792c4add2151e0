#!/usr/bin/env bash
# Measures what one run of each tool costs, in instructions counted by
# callgrind (stable on a busy machine, unlike seconds), at 20, 1k and 10k
# custom labels, against a C "hello world" measured in the same run, and the
# time the bash completion takes to offer the labels at 10k. Exits non-zero
# when a goal is missed:
#   - every run with 20 labels: at most 2.5 times the floor;
#   - every run: 10k labels at most 11 times 1k, and at most 25M;
#   - completing -media or -d at 10k labels: within 100 ms.
#
#   scripts/bench.sh            (not part of the test command)
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

scripts/install-deps.sh
cmake -S . -B build-bench -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target nvlabelconf nvsizetoollpr >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$repo/build-bench/labelconf/nvlabelconf" "$work/bin/nvlabelconf_kl6112a"
ln -s "$repo/build-bench/sizetool/nvsizetoollpr" "$work/bin/nvsizetoollpr_kl6112a"
printf '#include <stdio.h>\nint main(void) { puts("hello, world"); return 0; }\n' >"$work/hello.c"
cc -O2 -o "$work/hello" "$work/hello.c"

# A copy of the sample tree with n custom labels "Label 00000" ... in every
# file that records them; the spooler side is a stand-in that succeeds.
lay_tree() {
  local n=$1 dir=$2
  cp -R examples/tree "$dir"
  mkdir -p "$dir/kl6112a/lpd"
  ln -s /bin/true "$dir/kl6112a/lpd/nvsizetoolcups"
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

for n in 20 1000 10000; do lay_tree "$n" "$work/tree$n"; done

# Instructions of one run of the command in a fresh copy of tree n.
count() {
  local n=$1
  shift
  rm -rf "$work/run"
  cp -R "$work/tree$n" "$work/run"
  NV_TAVRIX_ROOT="$work/run" PATH="$work/bin:$PATH" \
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>"$work/cg.log" ||
    true
  sed -n 's/^summary: //p' "$work/cg.out"
}

floor="$(count 20 "$work/hello")"
names=("settings change" "listing" "label addition" "label deletion")
commands=(
  "nvlabelconf_kl6112a -P labels -copy 2 -media 58X1"
  "nvlabelconf_kl6112a -P labels"
  "nvsizetoollpr_kl6112a -P labels -n Bench -w 40 -h 30 -g 3 -S 1"
  "nvsizetoollpr_kl6112a -P labels -d Label_00010"
)

human() {  # 1234567 -> 1.2M
  awk -v v="$1" 'BEGIN {
    if (v >= 1e9) printf "%.2fG", v / 1e9; else if (v >= 1e6) printf "%.1fM", v / 1e6;
    else printf "%.0fk", v / 1e3 }'
}

missed=0
printf '%s\n\n' "Instructions per run; the floor, a C \"hello world\", takes $(human "$floor")."
printf '| run | 20 labels | 1k labels | 10k labels | 20 / floor | 10k / 1k |\n'
printf '|---|---|---|---|---|---|\n'
for i in "${!names[@]}"; do
  read -r -a cmd <<<"${commands[$i]}"
  # The deletion's label name holds a blank.
  cmd=("${cmd[@]/Label_/Label }")
  c20="$(count 20 "${cmd[@]}")"
  c1k="$(count 1000 "${cmd[@]}")"
  c10k="$(count 10000 "${cmd[@]}")"
  r20="$(awk -v a="$c20" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')"
  r10="$(awk -v a="$c10k" -v b="$c1k" 'BEGIN { printf "%.2f", a / b }')"
  printf '| %s | %s | %s | %s | %s | %s |\n' "${names[$i]}" "$(human "$c20")" "$(human "$c1k")" \
    "$(human "$c10k")" "$r20" "$r10"
  awk -v r="$r20" 'BEGIN { exit !(r > 2.5) }' && { echo "MISSED: ${names[$i]} at 20 labels" >&2; missed=1; }
  awk -v r="$r10" 'BEGIN { exit !(r > 11) }' && { echo "MISSED: ${names[$i]} 10k / 1k" >&2; missed=1; }
  [ "$c10k" -le 25000000 ] || { echo "MISSED: ${names[$i]} at 10k over 25M" >&2; missed=1; }
done

# The completion at 10k labels: the best of five answers, in milliseconds.
complete_ms() {
  local command=$1 option=$2
  NV_TAVRIX_ROOT="$work/tree10000" bash -c '
    compopt() { :; }  # outside of a real completion
    source "$1"
    best=999999
    for i in 1 2 3 4 5; do
      COMP_WORDS=("$2" -P labels "$3" "Label\\ 0999")
      COMP_CWORD=4
      COMP_LINE="$2 -P labels $3 Label\\ 0999"
      COMP_POINT=${#COMP_LINE}
      start=${EPOCHREALTIME/./}
      "$(complete -p "$2" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")" "$2" "Label\\ 0999" "$3"
      ms=$(( (${EPOCHREALTIME/./} - start) / 1000 ))
      (( ms < best )) && best=$ms
      (( ${#COMPREPLY[@]} == 10 )) || { echo "wrong answer: ${#COMPREPLY[@]} names" >&2; exit 1; }
    done
    echo "$best"' _ "$repo/completion/nvlabelkit.bash.in" "$command" "$option"
}
echo
for pair in "nvlabelconf_kl6112a -media" "nvsizetoollpr_kl6112a -d"; do
  read -r command option <<<"$pair"
  ms="$(complete_ms "$command" "$option")"
  printf 'completing %s %s at 10k labels: %s ms\n' "$command" "$option" "$ms"
  [ "$ms" -le 100 ] || { echo "MISSED: completion of $option over 100 ms" >&2; missed=1; }
done
exit "$missed"
