#!/bin/bash
# Drives the bash completion functions of the label kit without a terminal:
# sets the COMP_* variables for a command line, calls the function that
# "complete -p" names for the command, and compares COMPREPLY (sorted).
# Usage: completion_test.sh SCRIPT ROOT [GENERATED]
#   SCRIPT     the completion template, or a script generated from it
#   ROOT       the installation root the build was configured with
#   GENERATED  the script the build generated (required with a template)
# The cases run on a copy of SCRIPT whose default root is a temporary tree,
# so that nothing outside temporary trees is read; GENERATED is checked to
# default to ROOT.

usage='usage: completion_test.sh SCRIPT ROOT [GENERATED]'
script=$(realpath -- "${1:?$usage}") || exit 1
root=${2:?$usage}
passed=0
failed=0

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# The default root as the template holds it, or as the build filled it in.
text=$(<"$script") || exit 1
if [[ $text == *"'@NV_TAVRIX_ROOT@'"* ]]; then
    from="'@NV_TAVRIX_ROOT@'"
    generated=${3:?$usage}
elif [[ $text == *"'$root'"* ]]; then
    from="'$root'"
    generated=${3:-$script}
else
    echo "FAIL $script holds neither the default root placeholder nor '$root'"
    exit 1
fi
printf '%s\n' "${text//"$from"/"'$tmp/default'"}" >"$tmp/nvlabelkit.bash"

# The generated script: with NV_TAVRIX_ROOT unset it reads under ROOT, and
# it is the template filled in with ROOT.
if [[ ! -f $generated ]]; then
    failed=$((failed + 1))
    echo "FAIL no generated completion script $generated"
else
    # shellcheck disable=SC2016 # the inner shell expands "$1"
    got=$(env -u NV_TAVRIX_ROOT bash -c 'source "$1" && _nvlk_funcfile kl6112a' _ "$generated" 2>&1)
    if [[ $got == "$root/kl6112a/inf/nvkl6112afunc" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL generated script does not default to %s\n  got: %s\n' "$root" "$got"
    fi
    if [[ $from == "'@NV_TAVRIX_ROOT@'" ]]; then
        if [[ $(<"$generated") == "${text//@NV_TAVRIX_ROOT@/"$root"}" ]]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            echo "FAIL $generated is not $script filled in with $root"
        fi
    fi
fi

# The default root of the copy: one model with a single keyword and label.
mkdir -p "$tmp/default/kl6112a/inf"
printf '%s\n' '[SelectionItem]' 'MediaSize={58X1}' '[CustomTape]' 'NvL070000000000/Default' \
    >"$tmp/default/kl6112a/inf/nvkl6112afunc"

# Function file of a sample model: a few allowed keywords, keywords the tool
# does not know, items outside the selection section, and custom labels
# (repeated names and identifiers, a name with backslash and glob characters,
# lower-case length digits, a length over 99, a 33-byte name of 32
# characters, an entry in another section and one ending in CR LF).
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
source "$tmp/nvlabelkit.bash" || { echo "cannot source the copy of $script"; exit 1; }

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
        "$(dirname -- "$0")/../../common/models.def"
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

export NV_TAVRIX_ROOT=$tmp/root
# Stand-ins for lpstat: one that knows three queues, one whose server does
# not answer.
mkdir -p "$tmp/lpstat-bin" "$tmp/down-bin"
printf '#!/bin/sh\n[ "$1" = -e ] && printf "labels\\nlabel printer 2\\nshop\\n"\n' >"$tmp/lpstat-bin/lpstat"
printf '#!/bin/sh\necho "lpstat: No destinations added." >&2\nexit 1\n' >"$tmp/down-bin/lpstat"
chmod +x "$tmp/lpstat-bin/lpstat" "$tmp/down-bin/lpstat"
PATH=$tmp/lpstat-bin:$PATH
C=nvlabelconf_kl6112a
S=nvsizetoollpr_kl6112a
all_conf_options='-copy|-cutlabel|-cutend|-trimtape|-compress|-vladst|-brit|-cont|-half|-mirro|-rotate|-peeler|-quality|-reso|-feed|-media|-collate|-headwidth|-rcfile'
conf_labels='Elsewhere|Shipping 62mm|Box:1|Tiny|Dir\new[1]*|Lowercase!|Crlf'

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
check "-rcfile: file names" 'rcdir/alpha.rc|rcdir/b c.rc|rcdir/sub' "$C -P q -rcfile rcdir/"
expect_filenames "-rcfile"
check "program path as command word" 'ERROR|DITHER' "/usr/local/bin/$C -P q -half "
check "model chosen by its code, as the tools do" 'ERROR|DITHER' "nvlabelconf_6112 -P q -half "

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
check "sizetool -d: every label found by name" \
    "Elsewhere|Shipping 62mm|Box:1|Tiny|Odd/1|A label name longer than thirty-two chars|Plank|Dir\\new[1]*|Lowercase!|Hundred|Étiquette de trente-trois octets|Crlf" \
    "$S -P q -d "
expect_filenames "-d"
check "sizetool -d prefix" 'A label name longer than thirty-two chars' "$S -P q -d A"
check "sizetool -d: a repeated identifier does not matter" 'Plank' "$S -P q -d Pl"
check "sizetool -d: name length over 99 takes the rest" 'Hundred' "$S -P q -d H"

# Files that do not exist, and the default root.
check "model without a function file" '' "nvlabelconf_kl6012 -P q -half "
check "sizetool model without a function file" '' "nvsizetoollpr_mp8054 -P q -d "
NV_TAVRIX_ROOT=$tmp/none
check "root without the model" '' "$C -P q -media "
NV_TAVRIX_ROOT=
if [[ $(_nvlk_funcfile kl6112a) == "$tmp/default/kl6112a/inf/nvkl6112afunc" ]]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAIL empty NV_TAVRIX_ROOT does not select the default root"
fi
check "empty root: no error output" '' "$C -P q -peeler "
check "empty root: values from the default root" '58X1|Default' "$C -P q -media "
unset NV_TAVRIX_ROOT
check "unset root: values from the default root" '58X1|Default' "$C -P q -media "
check "unset root: sizetool labels from the default root" 'Default' "$S -P q -d "

echo "$passed passed, $failed failed"
((failed == 0))
