# Bash completion for the per-model commands of the label printer kit:
# nvlabelconf_<model> (settings tool) and nvsizetoollpr_<model> (paper size
# tool). Self-contained: uses only bash builtins, no completion helper library.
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

# _nvlk_model COMMAND CODE:MODEL... -- prints the model whose code the
# command's base name contains, as the tools choose it; nothing if none.
_nvlk_model() {
    local name=${1##*/} entry
    shift
    for entry in "$@"; do
        if [[ $name == *"${entry%%:*}"* ]]; then
            printf '%s\n' "${entry#*:}"
            return 0
        fi
    done
    return 1
}

_nvlk_funcfile() {
    printf '%s\n' "${NV_TAVRIX_ROOT:-/opt/norvane/Tavrix}/$1/inf/nv$1func"
}

# _nvlk_keywords FILE PARAMETER KEYWORD... -- prints, one per line and in the
# given order, the keywords that the [SelectionItem] lines of FILE allow for
# PARAMETER. Keywords the tool does not know are never printed.
_nvlk_keywords() {
    local file=$1 param=$2 line name value kw known in_section=0
    shift 2
    local -A allowed=()
    [[ -r $file ]] || return 0
    while IFS= read -r line || [[ -n $line ]]; do
        line=${line//[$' \t']/}
        [[ -z $line || $line == '#'* ]] && continue
        if [[ $line == '['* || $in_section == 0 ]]; then
            [[ $line == '[SelectionItem]' ]] && in_section=1 || in_section=0
            continue
        fi
        [[ $line == *=* ]] || continue
        name=${line%%=*}
        value=${line#*=}
        [[ $name == "$param" && $value == '{'* ]] || continue
        value=${value#'{'}
        # Commas split before the closing brace is looked for.
        while :; do
            if [[ $value == *,* ]]; then
                kw=${value%%,*}
                value=${value#*,}
            elif [[ $value == *'}'* ]]; then
                kw=${value%%'}'*}
                value=
            else
                break
            fi
            [[ -n $kw ]] && allowed[$kw]=1
            [[ -n $value ]] || break
        done
    done <"$file"
    for known in "$@"; do
        [[ -n ${allowed[$known]-} ]] && printf '%s\n' "$known"
    done
    return 0
}

# _nvlk_labels FILE MODE -- prints the custom label names of FILE, one per
# line. An entry is "NvL", two hex digits giving the name length, ten more
# characters, a separator and the name. MODE "conf": the names the settings
# tool collects (separator "/", at most 32 characters, first of equal names
# or identifiers). MODE "size": the names the paper size tool finds by name.
_nvlk_labels() {
    local file=$1 mode=$2 line entry len label id
    local -A seen_name=() seen_id=()
    [[ -r $file ]] || return 0
    while IFS= read -r line || [[ -n $line ]]; do
        [[ $line == *NvL* ]] || continue
        entry=NvL${line#*NvL}
        [[ ${entry:3:2} == [0-9A-Fa-f][0-9A-Fa-f] ]] || continue
        len=$((16#${entry:3:2}))
        label=${entry:16:len}
        id=${entry:0:15}
        [[ -n $label ]] || continue
        if [[ $mode == conf ]]; then
            (( ${#entry} > 15 && len <= 99 )) || continue
            [[ ${entry:15:1} == / && ${#label} -le 32 ]] || continue
            [[ -z ${seen_name[$label]-} && -z ${seen_id[$id]-} ]] || continue
            seen_id[$id]=1
        else
            [[ -z ${seen_name[$label]-} ]] || continue
        fi
        seen_name[$label]=1
        printf '%s\n' "$label"
    done <"$file"
    return 0
}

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

_nvlk_labelconf() {
    local -a words=() values=()
    local cword cur model file param='' plain cut
    _nvlk_words
    model=$(_nvlk_model "${words[0]}" "${_nvlk_labelconf_models[@]}")
    file=$(_nvlk_funcfile "$model")
    COMPREPLY=()
    if ((cword == 1)); then
        _nvlk_offer "$cur" -P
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
        [[ -n $model ]] && mapfile -t values < <(
            _nvlk_keywords "$file" MediaSize 50X1 58X1 76X1 80X1 102X1 50x85 51x26 55x40 \
                60x92 80x115 102x26 102x50 102x76 102x102 102x152
            _nvlk_labels "$file" conf
        )
        ;;
    -rcfile)
        compopt -o filenames 2>/dev/null
        _nvlk_unquote "$cur"
        mapfile -t values < <(compgen -f -- "$plain")
        ;;
    -cutend) param=CutAtEnd ;;
    -trimtape) param=Trimtape ;;
    -compress) param=Compress ;;
    -vladst) param=Vladst ;;
    -mirro) param=MirrorPrinting ;;
    -rotate) param=RotatePrinting ;;
    -peeler) param=Peeler ;;
    -collate) param=Collate ;;
    -half)
        [[ -n $model ]] && mapfile -t values < <(_nvlk_keywords "$file" Halftone ERROR BINARY DITHER)
        ;;
    -quality)
        [[ -n $model ]] && mapfile -t values < <(_nvlk_keywords "$file" Quality SPEED QUALITY)
        ;;
    esac
    if [[ -n $param && -n $model ]]; then
        mapfile -t values < <(_nvlk_keywords "$file" "$param" OFF ON)
    fi
    _nvlk_offer "$cur" "${values[@]}"
    return 0
}

_nvlk_sizetool() {
    local -a words=() values=()
    local cword cur model file
    _nvlk_words
    model=$(_nvlk_model "${words[0]}" "${_nvlk_sizetool_models[@]}")
    file=$(_nvlk_funcfile "$model")
    COMPREPLY=()
    # Options and values alternate from word 1 on.
    ((cword >= 1)) || return 0
    if ((cword % 2 == 1)); then
        _nvlk_offer "$cur" -P -n -d -w -h -g -t -b -l -r -e -st -sd -S -m -o
        return 0
    fi
    case ${words[cword - 1]} in
    -d)
        compopt -o filenames 2>/dev/null
        [[ -n $model ]] && mapfile -t values < <(_nvlk_labels "$file" size)
        ;;
    -S) values=(0 1 2) ;;
    esac
    _nvlk_offer "$cur" "${values[@]}"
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
