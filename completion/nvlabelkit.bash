# Bash completion for the per-model commands of the label printer kit:
# nvlabelconf_<model> (settings tool) and nvsizetoollpr_<model> (paper size
# tool). Self-contained: uses bash builtins and awk, no completion helper
# library.
#
# Values come from the model's function file,
#   ${NV_TAVRIX_ROOT:-/opt/norvane/Tavrix}/<model>/inf/nv<model>func
# read the way the tools read it; a missing file simply gives no values.
#
# Label names may contain blanks and other characters special to the shell.
# The completion functions return the plain names and switch on
# "compopt -o filenames" for those values, so that readline quotes them the
# way it quotes file names: with backslashes, or by closing a quote the user
# has opened. The word typed so far is unquoted before it is matched.

# Model code and model name of every installed command, in the order in which
# each tool searches its own name for a code.
_nvlk_labelconf_models=(
    6112:kl6112a 6122:kl6122ax 6212:kl6212a 6222:kl6222ax 6262:kl6262axvz
    7364:mp7364vz 7344:mp7344v 8174:mp8174 8164:mp8164 8054:mp8054
    8074:mp8074 8274:mp8274 8264:mp8264 6182:kl6182x 6012:kl6012
)
_nvlk_sizetool_models=(
    6112:kl6112a 6122:kl6122ax 6212:kl6212a 6222:kl6222ax 6262:kl6262axvz
    7364:mp7364vz 7344:mp7344v 8274:mp8274 8264:mp8264 8174:mp8174
    8164:mp8164 8074:mp8074 8054:mp8054
)

# _nvlk_model COMMAND CODE:MODEL... -- sets model in the caller to the model
# whose code the command's base name contains, as the tools choose it; empty
# if none. Variables rather than output, so that a TAB forks no subshell.
_nvlk_model() {
    local name=${1##*/} entry
    shift
    model=
    for entry in "$@"; do
        if [[ $name == *"${entry%%:*}"* ]]; then
            model=${entry#*:}
            return 0
        fi
    done
    return 1
}

# _nvlk_funcfile MODEL [VARIABLE] -- the path of the model's function file,
# printed or stored in VARIABLE.
_nvlk_funcfile() {
    local path=${NV_TAVRIX_ROOT:-/opt/norvane/Tavrix}/$1/inf/nv$1func
    if [[ -n ${2-} ]]; then
        printf -v "$2" '%s' "$path"
    else
        printf '%s\n' "$path"
    fi
}

# _nvlk_values_awk: awk program with the arguments PREFIX LABELS PARAMETER
# KEYWORD... and the function file on standard input. It prints, one per
# line, the values that start with PREFIX: first the keywords that the
# [SelectionItem] lines allow for PARAMETER, in the given order (keywords the
# tool does not know are never printed; no PARAMETER, no keywords), then the
# custom label names when LABELS is "conf" or "size".
#
# Keyword lines: blanks and tabs removed, "#" lines skipped, only within
# [SelectionItem]; "PARAMETER={A,B}", where commas split before the closing
# brace is looked for.
#
# Label entries, taken from the first "NvL" of any line: "NvL", two hex
# digits giving the name length in bytes, ten more characters, a separator
# and the name. LABELS "conf": the names the settings tool collects
# (separator "/", length at most 99, names of at most 32 bytes, the first of
# equal names or identifiers). LABELS "size": the names the paper size tool
# finds by name (the first of equal names).
#
# One awk pass over the file, so that a TAB stays quick with thousands of
# labels; run with LC_ALL=C, so that lengths count bytes as the tools count
# them. The arguments are read from ARGV before any input is, so that
# backslashes in PREFIX are not taken for escapes.
# shellcheck disable=SC2016 # awk, not shell, expands this text
_nvlk_values_awk='
    BEGIN {
        labels = ARGV[2]; param = ARGV[3]; prefix = ARGV[1]
        digit = "0123456789ABCDEFabcdef"
        for (i = 4; i < ARGC; i++) known[i - 3] = ARGV[i]
        nknown = ARGC - 4
        ARGC = 1
        # Value of each pair of hex digits, in either case.
        for (i = 0; i < 22; i++)
            for (j = 0; j < 22; j++)
                hex[substr(digit, i + 1, 1) substr(digit, j + 1, 1)] = \
                    16 * (i < 16 ? i : i - 6) + (j < 16 ? j : j - 6)
    }
    function wanted(s) { return prefix == "" || substr(s, 1, length(prefix)) == prefix }
    # Keeps a label name; with no keywords to come first it goes out at once.
    function keep(name) {
        seen[name] = 1
        if (!wanted(name)) return
        if (param == "") print name
        else found[++nfound] = name
    }
    labels != "" && (at = index($0, "NvL")) > 0 {
        digits = substr($0, at + 3, 2)
        name = (digits in hex) ? substr($0, at + 16, hex[digits]) : ""
        if (name == "" || (name in seen)) {
            # no entry, or the name is taken already
        } else if (labels == "size") {
            keep(name)
        } else if (hex[digits] <= 99 && substr($0, at + 15, 1) == "/" && length(name) <= 32 &&
            !((id = substr($0, at, 15)) in seen_id)) {
            seen_id[id] = 1
            keep(name)
        }
    }
    # Outside the section only a "[" line can matter.
    param == "" || !in_section && index($0, "[") == 0 { next }
    {
        line = $0
        gsub(/[ \t]/, "", line)
        if (line == "" || substr(line, 1, 1) == "#") next
        if (substr(line, 1, 1) == "[" || !in_section) {
            in_section = (line == "[SelectionItem]")
            next
        }
        if ((eq = index(line, "=")) == 0 || substr(line, 1, eq - 1) != param) next
        value = substr(line, eq + 1)
        if (substr(value, 1, 1) != "{") next
        n = split(substr(value, 2), piece, ",")
        for (i = 1; i < n; i++) if (piece[i] != "") allowed[piece[i]] = 1
        if (n > 0 && (brace = index(piece[n], "}")) > 1) allowed[substr(piece[n], 1, brace - 1)] = 1
    }
    END {
        for (i = 1; i <= nknown; i++)
            if ((known[i] in allowed) && wanted(known[i])) print known[i]
        for (i = 1; i <= nfound; i++) print found[i]
    }
'

# Sets words, cword and cur in the caller: COMP_WORDS joined again where
# bash split a word at a COMP_WORDBREAKS character such as ":" or "=", so
# that option positions count whole arguments; cur is the current word up
# to the cursor, still quoted as typed.
_nvlk_words() {
    local line=${COMP_LINE:0:COMP_POINT} rest i w
    words=()
    cword=0
    cur=
    for ((i = 0; i <= COMP_CWORD && i < ${#COMP_WORDS[@]}; i++)); do
        w=${COMP_WORDS[i]}
        rest=${line#"${line%%[![:space:]]*}"}
        if (( i == COMP_CWORD )); then
            # The text before the cursor; all of the word if the line disagrees.
            [[ $w == "$rest"* ]] && w=$rest
        fi
        if (( i > 0 )) && [[ ${#rest} == "${#line}" ]]; then
            words[${#words[@]} - 1]+=$w
        else
            words+=("$w")
        fi
        if [[ $rest == "$w"* ]]; then line=${rest#"$w"}; else line=; fi
    done
    cword=$((${#words[@]} - 1))
    cur=${words[cword]}
}

# _nvlk_unquote RAWWORD -- sets plain (the word without its shell quoting)
# and cut in the caller. Readline replaces only the text after the last
# unquoted word-break character, so cut is the length of plain up to it.
_nvlk_unquote() {
    local raw=$1 quote='' c i
    plain=
    cut=0
    for ((i = 0; i < ${#raw}; i++)); do
        c=${raw:i:1}
        if [[ -n $quote ]]; then
            if [[ $c == "$quote" ]]; then
                quote=
            elif [[ $quote == '"' && $c == '\' && ${raw:i+1:1} == [\"\\\$\`] ]]; then
                ((i++))
                plain+=${raw:i:1}
            else
                plain+=$c
            fi
        elif [[ $c == [\'\"] ]]; then
            quote=$c
        elif [[ $c == '\' ]]; then
            ((i++))
            plain+=${raw:i:1}
        else
            plain+=$c
            [[ $c != [[:space:]] && $COMP_WORDBREAKS == *"$c"* ]] && cut=${#plain}
        fi
    done
}

# _nvlk_offer RAWWORD CANDIDATE... -- fills COMPREPLY with the candidates
# that start with the unquoted word.
_nvlk_offer() {
    local plain cut cand
    _nvlk_unquote "$1"
    shift
    COMPREPLY=()
    for cand in "$@"; do
        [[ $cand == "$plain"* ]] && COMPREPLY+=("${cand:cut}")
    done
    return 0
}

# _nvlk_offer_file RAWWORD FILE LABELS PARAMETER KEYWORD... -- fills
# COMPREPLY with the values of FILE (see _nvlk_values_awk) that start with
# the unquoted word; awk does the matching, so bash never loops over the
# labels. A file that cannot be read gives no values.
_nvlk_offer_file() {
    local plain cut out IFS=$'\n' -
    COMPREPLY=()
    [[ -r $2 ]] || return 0
    _nvlk_unquote "$1"
    out=$(LC_ALL=C exec awk "$_nvlk_values_awk" "$plain" "${@:3}" <"$2" 2>/dev/null)
    # One value a line, none empty: split at newlines without globbing
    # ("local -" keeps "set -f" within this function).
    set -f
    # shellcheck disable=SC2206 # split on purpose, globbing off
    COMPREPLY=($out)
    # Every value starts with plain, so dropping its first cut characters is
    # dropping this literal text.
    ((cut == 0)) || COMPREPLY=("${COMPREPLY[@]#"${plain:0:cut}"}")
    return 0
}

# Whether no argument follows the word being completed: --help and
# --version are accepted only as the only argument.
_nvlk_alone() {
    ((COMP_CWORD + 1 >= ${#COMP_WORDS[@]}))
}

_nvlk_labelconf() {
    local -a words=() values=() known=(OFF ON)
    local cword cur model file param='' labels='' plain cut
    _nvlk_words
    _nvlk_model "${words[0]}" "${_nvlk_labelconf_models[@]}"
    _nvlk_funcfile "$model" file
    COMPREPLY=()
    if ((cword == 1)); then
        values=(-P)
        _nvlk_alone && values+=(--help --version)
        _nvlk_offer "$cur" "${values[@]}"
        return 0
    fi
    # Word 2 is the queue name; beyond it options and values alternate.
    ((cword >= 3)) || return 0
    if ((cword % 2 == 1)); then
        _nvlk_offer "$cur" -copy -cutlabel -cutend -trimtape -compress -vladst -brit -cont \
            -half -mirro -rotate -peeler -quality -reso -feed -media -collate -headwidth -rcfile
        return 0
    fi
    case ${words[cword - 1]} in
    -media)
        compopt -o filenames 2>/dev/null
        param=MediaSize labels=conf
        known=(50X1 58X1 76X1 80X1 102X1 50x85 51x26 55x40 60x92 80x115 102x26 102x50 102x76
            102x102 102x152)
        ;;
    -rcfile)
        compopt -o filenames 2>/dev/null
        _nvlk_unquote "$cur"
        mapfile -t values < <(compgen -f -- "$plain")
        _nvlk_offer "$cur" "${values[@]}"
        return 0
        ;;
    -cutend) param=CutAtEnd ;;
    -trimtape) param=Trimtape ;;
    -compress) param=Compress ;;
    -vladst) param=Vladst ;;
    -mirro) param=MirrorPrinting ;;
    -rotate) param=RotatePrinting ;;
    -peeler) param=Peeler ;;
    -collate) param=Collate ;;
    -half) param=Halftone known=(ERROR BINARY DITHER) ;;
    -quality) param=Quality known=(SPEED QUALITY) ;;
    esac
    [[ -n $param && -n $model ]] && _nvlk_offer_file "$cur" "$file" "$labels" "$param" "${known[@]}"
    return 0
}

_nvlk_sizetool() {
    local -a words=() values=()
    local cword cur model file
    _nvlk_words
    _nvlk_model "${words[0]}" "${_nvlk_sizetool_models[@]}"
    _nvlk_funcfile "$model" file
    COMPREPLY=()
    # Options and values alternate from word 1 on.
    ((cword >= 1)) || return 0
    if ((cword % 2 == 1)); then
        values=(-P -n -d -w -h -g -t -b -l -r -e -st -sd -S -m -o)
        ((cword == 1)) && _nvlk_alone && values+=(--help --version)
        _nvlk_offer "$cur" "${values[@]}"
        return 0
    fi
    case ${words[cword - 1]} in
    -d)
        compopt -o filenames 2>/dev/null
        [[ -n $model ]] && _nvlk_offer_file "$cur" "$file" size ''
        ;;
    -S) _nvlk_offer "$cur" 0 1 2 ;;
    esac
    return 0
}

complete -F _nvlk_labelconf \
    nvlabelconf_kl6112a nvlabelconf_kl6122ax nvlabelconf_kl6212a nvlabelconf_kl6222ax \
    nvlabelconf_kl6262axvz nvlabelconf_mp7364vz nvlabelconf_mp7344v nvlabelconf_mp8174 \
    nvlabelconf_mp8164 nvlabelconf_mp8054 nvlabelconf_mp8074 nvlabelconf_mp8274 \
    nvlabelconf_mp8264 nvlabelconf_kl6182x nvlabelconf_kl6012
complete -F _nvlk_sizetool \
    nvsizetoollpr_kl6112a nvsizetoollpr_kl6122ax nvsizetoollpr_kl6212a nvsizetoollpr_kl6222ax \
    nvsizetoollpr_kl6262axvz nvsizetoollpr_mp7364vz nvsizetoollpr_mp7344v nvsizetoollpr_mp8274 \
    nvsizetoollpr_mp8264 nvsizetoollpr_mp8174 nvsizetoollpr_mp8164 nvsizetoollpr_mp8074 \
    nvsizetoollpr_mp8054
