#!/bin/bash
# Drives the bash completion functions of the label kit without a terminal:
# sets the COMP_* variables for a command line, calls the function that
# "complete -p" names for the command, and compares COMPREPLY (sorted). The
# completion asks the tools for values ("--complete <option>"): the built
# programs run under model names from a temporary directory in PATH,
# against a temporary installation tree. Also checks what the tools print
# in that mode, byte for byte, and that each value offered is one the tool
# takes.
# Usage: completion_test.sh SCRIPT LABELCONF SIZETOOL
#   SCRIPT     the completion script the build generated
#   LABELCONF  the built settings tool
#   SIZETOOL   the built paper size tool

usage='usage: completion_test.sh SCRIPT LABELCONF SIZETOOL'
script=$(realpath -- "${1:?$usage}") || exit 1
labelconf=$(realpath -- "${2:?$usage}") || exit 1
sizetool=$(realpath -- "${3:?$usage}") || exit 1
here=$(cd -- "$(dirname -- "$0")" && pwd) || exit 1
template=$here/../../completion/nvlabelkit.bash.in
passed=0
failed=0

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    printf 'FAIL %s\n' "$@"
}

# The script reads no driver file itself: no path of one, no installation
# root, no awk; and the build filled in every placeholder.
for file in "$script" "$template"; do
    if grep -nE 'func\b|/inf\b|inf/|TAVRIX_ROOT|\bawk\b' "$file"; then
        fail "$file refers to a driver file or reads one itself (lines above)"
    else
        pass
    fi
done
if grep -n '@[A-Z_]*@' "$script"; then fail "$script keeps a placeholder"; else pass; fi

# The programs under the names a user runs them by.
bin=$tmp/bin
mkdir -p "$bin"
for name in nvlabelconf_kl6112a nvlabelconf_6112 nvlabelconf_kl6012 nvlabelconf_none; do
    ln -s "$labelconf" "$bin/$name"
done
for name in nvsizetoollpr_kl6112a nvsizetoollpr_mp8054 nvsizetoollpr_none; do
    ln -s "$sizetool" "$bin/$name"
done

# Function file of a sample model: a few allowed keywords, keywords the tool
# does not know, items outside the selection section, and custom labels
# (repeated names and identifiers, a name with backslash and glob characters,
# one with quotes and "$", lower-case length digits, a length over 99, a
# 33-byte name of 32 characters, an entry in another section, one ending in
# CR LF, one whose length takes in the line feed, one that does not begin
# its line, and one named as a media size the model does not allow).
inf=$tmp/root/kl6112a/inf
mkdir -p "$inf"
cat >"$inf/nvkl6112afunc" <<'EOF'
# sample model
[ Selection Item ]
CutAtEnd = { ON , BOGUS }
Halftone={ERROR,DITHER,error}
Quality	=	{SPEED}
MediaSize = {58X1, 102X1,102x50,999X1}
#Collate={OFF,ON}
Collate={OFF}
Peeler OFF,ON
Copies={"1~99"}
[Other]
Vladst={OFF,ON}
NvL0900000000F1/Elsewhere
[SelectionItem]
Trimtape={OFF
RotatePrinting={OFF}X,ON}
Compress={OFF,ON}
[CustomTape]
NvL0D3E0640A1B2/Shipping 62mm
NvL05320280C0D1/Box:1
NvL0420020B001A/Tinyextra text after the name
NvL0D3E0640A1B3/Shipping 62mm
NvL05320280C0D2XOdd/1
NvL29640320A0F1/A label name longer than thirty-two chars
NvL05320280C0D1/Plank
NvL0B00000000F2/Dir\new[1]*
NvL0a00000000F3/Lowercase!
NvL6400000000F4/Hundred
NvL2100000000F5/Étiquette de trente-trois octets
NvL0C00000000F9/it's "$HOME"
NvL0500000000F8/Ends
  NvL0600000000FA/Indent
NvL0400000000F7/76X1
EOF
printf 'NvL0400000000F6/Crlf\r\n' >>"$inf/nvkl6112afunc"

cd "$tmp" || exit 1
mkdir -p rcdir/sub
touch rcdir/alpha.rc "rcdir/b c.rc"
# A file that the label name Dir\new[1]* matches when taken for a pattern.
touch Dirnew1

# Records what the functions ask of readline; compopt works only while bash
# itself runs a completion.
compopt() { compopt_args+="$* "; }

# shellcheck source=/dev/null
source "$script" || { echo "cannot source $script"; exit 1; }

function_for() {
    local compspec
    compspec=$(complete -p "$1" 2>/dev/null) || return 1
    [[ $compspec =~ -F\ ([^ ]+) ]] && printf '%s\n' "${BASH_REMATCH[1]}"
}

conf_fn=$(function_for nvlabelconf_kl6112a)
size_fn=$(function_for nvsizetoollpr_kl6112a)

# [after=ARGS] check NAME EXPECTED LINE [WORD...]
# EXPECTED: the completions separated by "|". LINE: the command line up to
# the cursor. WORDs: COMP_WORDS as bash splits LINE; by default LINE split at
# blanks, with an empty last word when LINE ends in a blank. ARGS: blank
# separated arguments after the cursor.
check() {
    local name=$1 expected=$2 line=$3 fn got want errors extra
    shift 3
    if (($# > 0)); then
        COMP_WORDS=("$@")
    else
        read -ra COMP_WORDS <<<"$line"
        [[ $line == *' ' ]] && COMP_WORDS+=("")
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    if [[ -n ${after-} ]]; then
        read -ra extra <<<"$after"
        COMP_WORDS+=("${extra[@]}")
        COMP_LINE+=" $after"
    fi
    COMPREPLY=(stale)
    compopt_args=
    case ${COMP_WORDS[0]##*/} in
    nvsizetoollpr_*) fn=$size_fn ;;
    *) fn=$conf_fn ;;
    esac
    "$fn" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>"$tmp/stderr"
    errors=$(<"$tmp/stderr")
    # The function runs in the user's shell: nothing may stay changed.
    [[ $- == *f* || $IFS != $' \t\n' ]] && errors+="globbing or IFS left changed"
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    want=$(tr '|' '\n' <<<"$expected" | sort)
    [[ -z $expected ]] && want=
    [[ ${#COMPREPLY[@]} == 0 ]] && got=
    if [[ $got == "$want" && -z $errors ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s\n  line:     %s\n  expected: %s\n  got:      %s\n' \
            "$name" "$line" "${want//$'\n'/|}" "${got//$'\n'/|}"
        [[ -n $errors ]] && printf '  stderr:   %s\n' "$errors"
    fi
}

# expect_filenames NAME -- the last check asked readline to quote as file names.
expect_filenames() {
    if [[ $compopt_args == *"-o filenames"* ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s: compopt -o filenames not requested\n' "$1"
    fi
}

if [[ -z $conf_fn || -z $size_fn ]]; then
    echo "FAIL completion functions not registered"
    echo "0 passed, 1 failed"
    exit 1
fi

# Every installed command name has a completion: the models of each tool
# as the model table of the sources lists them.
models_of() {  # models_of LABELCONF|SIZETOOL
    sed -n "s/^NV_$1_MODEL(\"[0-9]*\", \"\([a-z0-9]*\)\")\$/\1/p" \
        "$here/../../common/models.def"
}
conf_models=$(models_of LABELCONF)
size_models=$(models_of SIZETOOL)
if [[ -z $conf_models || -z $size_models ]]; then
    failed=$((failed + 1))
    echo "FAIL no models read from the model table"
fi
expect_completions() {  # expect_completions TOOL FUNCTION MODEL...
    local tool=$1 fn=$2 m
    shift 2
    for m in "$@"; do
        if [[ $(function_for "${tool}_$m") == "$fn" ]]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            echo "FAIL ${tool}_$m has no completion"
        fi
    done
}
# shellcheck disable=SC2086 # one word per model
expect_completions nvlabelconf "$conf_fn" $conf_models
# shellcheck disable=SC2086
expect_completions nvsizetoollpr "$size_fn" $size_models
for name in nvsizetoollpr_kl6182x nvsizetoollpr_kl6012; do
    if function_for "$name" >/dev/null; then
        failed=$((failed + 1))
        echo "FAIL $name should have no completion: the paper size tool has no such model"
    else
        passed=$((passed + 1))
    fi
done

export NV_TAVRIX_ROOT=$tmp/root HOME=$tmp
# Stand-ins for lpstat: one that knows three queues, one whose server does
# not answer.
mkdir -p "$tmp/lpstat-bin" "$tmp/down-bin"
printf '#!/bin/sh\n[ "$1" = -e ] && printf "labels\\nlabel printer 2\\nshop\\n"\n' >"$tmp/lpstat-bin/lpstat"
printf '#!/bin/sh\necho "lpstat: No destinations added." >&2\nexit 1\n' >"$tmp/down-bin/lpstat"
chmod +x "$tmp/lpstat-bin/lpstat" "$tmp/down-bin/lpstat"
path_without_tools=$tmp/lpstat-bin:$PATH
PATH=$bin:$path_without_tools
C=nvlabelconf_kl6112a
S=nvsizetoollpr_kl6112a
all_conf_options='-copy|-cutlabel|-cutend|-trimtape|-compress|-vladst|-brit|-cont|-half|-mirro|-rotate|-peeler|-quality|-reso|-feed|-media|-collate|-headwidth|-rcfile'
# The labels -media takes: not 76X1, which it reads as the media size the
# model does not allow.
# shellcheck disable=SC2016 # a name with "$" in it
conf_labels='Elsewhere|Shipping 62mm|Box:1|Tiny|Dir\new[1]*|Lowercase!|it'"'"'s "$HOME"|Ends|Indent|Crlf'
# The labels -d deletes: only entries that begin their line, by their first
# entry, and names that do not take in the line feed.
# shellcheck disable=SC2016
size_labels='Elsewhere|Shipping 62mm|Box:1|Tiny|A label name longer than thirty-two chars|Plank|Dir\new[1]*|Lowercase!|Étiquette de trente-trois octets|it'"'"'s "$HOME"|76X1|Crlf'

# Settings tool: positions.
check "first word offers -P, --help and --version" '-P|--help|--version' "$C "
check "first word: options by prefix" '-P|--help|--version' "$C -"
check "first word: long options by prefix" '--version' "$C --v"
check "first word: nothing else matches" '' "$C -c"
after='-P q' check "first word before other arguments: no --help" '-P' "$C -"
check "queue name position: the print queues" 'labels|label printer 2|shop' "$C -P "
check "queue name prefix" 'labels|label printer 2' "$C -P lab"
check "queue name only after -P" '' "$C -x "
PATH=$tmp/down-bin:$PATH check "queue name position, server down: nothing, quietly" '' "$C -P "
check "option position" "$all_conf_options|--show" "$C -P q "
after='-copy 2' check "--show only alone" "$all_conf_options" "$C -P q "
check "option prefix" '-copy|-cutlabel|-cutend|-compress|-cont|-collate' "$C -P q -c"
check "later option position" "$all_conf_options" "$C -P q -copy 2 "
check "numeric option has no values" '' "$C -P q -copy "
check "queue with a word-break character" '-copy|-cutlabel|-cutend|-compress|-cont|-collate' \
    "$C -P host:q -c" "$C" -P host : q -c

# Settings tool: selection values from the function file.
check "-cutend: unknown keyword and blanks" 'ON' "$C -P q -cutend "
check "-half: case-sensitive keywords" 'ERROR|DITHER' "$C -P q -half "
check "-half: prefix" 'DITHER' "$C -P q -half D"
check "-quality: tab-separated line" 'SPEED' "$C -P q -quality "
check "-collate: commented line does not count" 'OFF' "$C -P q -collate "
check "-peeler: line without = is ignored" '' "$C -P q -peeler "
check "-vladst: line outside the section" '' "$C -P q -vladst "
check "-trimtape: list without brace or comma" '' "$C -P q -trimtape "
check "-compress: reopened section" 'OFF|ON' "$C -P q -compress "
check "-rotate: commas split before the closing brace" 'ON' "$C -P q -rotate "
check "-mirro: parameter not listed" '' "$C -P q -mirro "
check "-media: keywords and custom labels" "58X1|102X1|102x50|$conf_labels" "$C -P q -media "
expect_filenames "-media"
check "-media at a later position" '102X1|102x50' "$C -P q -half ERROR -media 1"
check "-media: label with a blank" 'Shipping 62mm' "$C -P q -media Sh"
check "-media: after an opening quote" 'Shipping 62mm' "$C -P q -media \"Sh" \
    "$C" -P q -media '"Sh'
check "-media: after an escaped blank" 'Shipping 62mm' "$C -P q -media Shipping\\ 6" \
    "$C" -P q -media 'Shipping\ 6'
check "-media: text after a word break is replaced" '1' "$C -P q -media Box:" \
    "$C" -P q -media Box :
check "-media: backslash and bracket typed in quotes" 'Dir\new[1]*' "$C -P q -media 'Dir\\new["
check "-media: a typed glob character matches only itself" '' "$C -P q -media '*"
check "-media: identifier taken by an earlier name not typed" '' "$C -P q -media Pl"
check "-media: 33 bytes are too long, though 32 characters" '' "$C -P q -media É"
check "-media: name length over 99" '' "$C -P q -media H"
check "-media: a label named as a media size the model does not allow" '' "$C -P q -media 7"
# shellcheck disable=SC2016 # a name with "$" in it
check "-media: quotes and \$ come through" 'it'"'"'s "$HOME"' "$C -P q -media it"
check "-rcfile: file names" 'rcdir/alpha.rc|rcdir/b c.rc|rcdir/sub' "$C -P q -rcfile rcdir/"
expect_filenames "-rcfile"
check "program path as command word" 'ERROR|DITHER' "$bin/$C -P q -half "
check "relative program path" 'ERROR|DITHER' "./bin/$C -P q -half "
# shellcheck disable=SC2088 # the word as typed
check "program path under ~" 'ERROR|DITHER' "~/bin/$C -P q -half "
check "quoted program path" 'ERROR|DITHER' "'$bin/$C' -P q -half "
check "model chosen by its code, as the tools do" 'ERROR|DITHER' "nvlabelconf_6112 -P q -half "
check "a program that is not there offers nothing" '' "/nonexistent/$C -P q -half "
PATH=$path_without_tools check "a program not in PATH offers nothing" '' "$C -P q -half "
PATH=$path_without_tools check "sizetool not in PATH offers nothing" '' "$S -P q -d "

# Paper size tool.
all_size_options='-P|-n|-d|-w|-h|-g|-t|-b|-l|-r|-e|-st|-sd|-S|-m|-o'
check "sizetool first word" "$all_size_options|--help|--version" "$S "
after='-P q' check "sizetool first word before other arguments" "$all_size_options" "$S "
check "sizetool: --list and --sync alone after the queue" '--list|--sync' "$S -P q --"
after='-n x' check "sizetool: --list and --sync only alone" '' "$S -P q --"
check "sizetool: queue names after -P" 'labels|label printer 2|shop' "$S -P "
check "sizetool: queue names after -P later on" 'shop' "$S -n x -P s"
check "sizetool option prefix" '-st|-sd' "$S -P q -s" "$S" -P q -s
check "sizetool -S values" '0|1|2' "$S -P q -n x -S "
check "sizetool -w has no values" '' "$S -P q -w "
check "sizetool -d: every label a deletion finds" "$size_labels" "$S -P q -d "
expect_filenames "-d"
check "sizetool -d prefix" 'A label name longer than thirty-two chars' "$S -P q -d A"
check "sizetool -d: a repeated identifier does not matter" 'Plank' "$S -P q -d Pl"
check "sizetool -d: a name length over 99 is no entry" '' "$S -P q -d H"
check "sizetool -d: an entry that does not begin its line is not deleted" '' "$S -P q -d I"
check "sizetool -d: a name that takes in the line feed is left out" '' "$S -P q -d En"
check "sizetool -d after a word break" '1' "$S -P q -d Box:" "$S" -P q -d Box :

# Models without a function file, and a root without the model.
check "model without a function file" '' "nvlabelconf_kl6012 -P q -half "
check "sizetool model without a function file" '' "nvsizetoollpr_mp8054 -P q -d "
NV_TAVRIX_ROOT=$tmp/none check "root without the model" '' "$C -P q -media "
check "program name without a model" '' "nvlabelconf_none -P q -half "

# What the tools print for a program: the exact bytes, the status, and
# standard error.
# tool_output NAME STATUS EXPECTED_OUT STDERR COMMAND... -- EXPECTED_OUT:
# the lines without the last line feed; STDERR: "empty", or "said" (what is
# wrong).
tool_output() {
    local name=$1 status=$2 out=$3 err=$4 got_status=0 got_out got_err
    shift 4
    "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || got_status=$?
    got_out=$(cat "$tmp/out"; echo .)
    got_err=$(<"$tmp/err")
    local bad=
    [[ $got_status == "$status" ]] || bad+=" status $got_status, not $status;"
    [[ -n $out ]] && out+=$'\n'
    [[ $got_out == "$out." ]] || bad+=" output differs: $(od -c "$tmp/out" | head -5);"
    case $err in
    empty) [[ -z $got_err ]] || bad+=" standard error: $got_err;" ;;
    said) [[ -n $got_err ]] || bad+=" nothing on standard error;" ;;
    esac
    if [[ -z $bad ]]; then pass; else fail "$name:$bad"; fi
}
lines() { (($# == 0)) || printf '%s\n' "$@"; }
IFS='|' read -ra conf_media <<<"58X1|102X1|102x50|$conf_labels"
IFS='|' read -ra size_names <<<"$size_labels"

snapshot() { find "$tmp/root" -printf '%p %s %T@ %m\n' | sort; }
before=$(snapshot)
tool_output "settings tool: -media values" 0 "$(lines "${conf_media[@]}")" empty \
    "$C" --complete -media
tool_output "settings tool: keywords in the table's order" 0 "$(lines ERROR DITHER)" empty \
    "$C" --complete -half
tool_output "settings tool: a numeric option has none" 0 '' empty "$C" --complete -copy
tool_output "settings tool: -rcfile has none" 0 '' empty "$C" --complete -rcfile
tool_output "settings tool: no function file, no values" 0 '' empty nvlabelconf_kl6012 --complete -media
tool_output "settings tool: unknown option word" 2 '' said "$C" --complete -medai
tool_output "settings tool: no option word" 2 '' said "$C" --complete
tool_output "settings tool: a name without a model" 8 '' said nvlabelconf_none --complete -media
tool_output "paper size tool: -d names" 0 "$(lines "${size_names[@]}")" empty "$S" --complete -d
tool_output "paper size tool: -delete is -d" 0 "$(lines "${size_names[@]}")" empty \
    "$S" --complete -delete
tool_output "paper size tool: -w has none" 0 '' empty "$S" --complete -w
tool_output "paper size tool: no function file, no values" 0 '' empty nvsizetoollpr_mp8054 --complete -d
tool_output "paper size tool: unknown option word" 2 '' said "$S" --complete -type
tool_output "paper size tool: no option word" 2 '' said "$S" --complete
tool_output "paper size tool: two option words" 2 '' said "$S" --complete -d -n
tool_output "paper size tool: a name without a model" 8 '' said nvsizetoollpr_none --complete -d
if [[ $(snapshot) == "$before" ]]; then pass; else fail "--complete changed the tree: $(diff <(echo "$before") <(snapshot))"; fi

# A function file that cannot be read is a failure that says so.
mkdir -p "$tmp/dirroot/kl6112a/inf/nvkl6112afunc"
NV_TAVRIX_ROOT=$tmp/dirroot tool_output "settings tool: function file a directory" 1 '' said \
    "$C" --complete -media
NV_TAVRIX_ROOT=$tmp/dirroot tool_output "paper size tool: function file a directory" 255 '' said \
    "$S" --complete -d

# A held model lock does not make a TAB wait: the values come at once.
exec {lockfd}>>"$inf/.nvlabelkit.lock"
flock -x "$lockfd"
tool_output "settings tool: under another run's lock" 0 "$(lines ERROR DITHER)" empty \
    timeout 5 "$C" --complete -half
tool_output "paper size tool: under another run's lock" 0 "$(lines "${size_names[@]}")" empty \
    timeout 5 "$S" --complete -d
exec {lockfd}>&-

# Each value offered is one the tool takes: -media sets it, -d deletes it
# (in a fresh copy of the tree, with a stand-in for the spooler side).
touch "$inf/paperinfkl6112apt1" "$inf/ImagingArea" "$inf/PaperDimension" "$inf/nvkl6112arc"
mkdir -p "$tmp/root/kl6112a/lpd"
cat >"$tmp/root/kl6112a/lpd/nvsizetoolcups" <<'STANDIN'
#!/bin/sh
[ "$NV_LABEL_REQUEST" = 1 ] || exit 0
while IFS= read -r line; do [ "$line" = state ] && break; done
printf 'queue\tok\nready\n'
read -r line
exit 0
STANDIN
chmod 755 "$tmp/root/kl6112a/lpd/nvsizetoolcups"
# taken WORD ACTION... -- each of the tool's runs ACTION (the value last)
# in a fresh copy of the tree ends with status 0 (or not, for WORD "refused").
taken() {
    local want=$1 value status
    shift
    for value in "${@:2}"; do
        rm -rf "$tmp/run" && cp -R "$tmp/root" "$tmp/run"
        status=0
        NV_TAVRIX_ROOT=$tmp/run $1 "$value" >/dev/null 2>"$tmp/err" </dev/null || status=$?
        if [[ $want == taken && $status == 0 ]] || [[ $want == refused && $status != 0 ]]; then
            pass
        else
            fail "$1 '$value' should be $want: status $status, $(<"$tmp/err")"
        fi
    done
}
taken taken "$C -P q -media" "${conf_media[@]}"
taken refused "$C -P q -media" 76X1 999X1 Plank Hundred Odd/1
taken taken "$S -P q -d" "${size_names[@]}"
taken refused "$S -P q -d" Odd/1 Hundred Indent Ends

echo "$passed passed, $failed failed"
((failed == 0))
