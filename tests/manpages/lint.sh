#!/usr/bin/env bash
# Lints the manual pages as the build configures them: each must format
# without a warning, render as text without a complaint, mention every
# option its tool accepts and list its tool's models as the model table
# has them (in the page's source).
# Usage: lint.sh <nvlabelconf.1> <nvsizetoollpr.1>
set -u

if [ "$#" -ne 2 ]; then
  echo "usage: $0 nvlabelconf.1 nvsizetoollpr.1" >&2
  exit 2
fi

# The options each tool accepts.
labelconf_options=(-P -rcfile -copy -cutlabel -cutend -trimtape -compress -vladst -brit -cont
  -half -mirro -rotate -peeler -quality -reso -feed -media -collate -headwidth --show)
sizetool_options=(-P -n -d -w -h -g -t -b -l -r -e -st -sd -S -m -o --list --sync)
# "code  name" of each model of a tool (LABELCONF or SIZETOOL), in the
# tool's search order, read from the model table.
models_of() {
  sed -n "s/^NV_$1_MODEL(\"\([0-9]*\)\", \"\([a-z0-9]*\)\")\$/\1  \2/p" \
    "$(dirname "$0")/../../common/models.def"
}
# Sections every page has.
sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES "SEE ALSO")

failures=0
fail() {
  echo "$page: $*" >&2
  failures=$((failures + 1))
}

# Runs a formatter; any status but 0 or any output on stderr is a failure.
check_quiet() {
  local what=$1
  shift
  local errors status
  errors=$("$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 0 ]; then fail "$what exited with status $status"; fi
  if [ -n "$errors" ]; then fail "$what complained:"$'\n'"$errors"; fi
}

# The page as plain text (man drops bold and underline when writing to a
# pipe), with Unicode hyphens and minus signs made plain.
render() {
  env -u MAN_KEEP_FORMATTING LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null |
    sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g'
}

lint_page() {
  page=$1
  local tool=$2
  shift 2
  local -a options=("$@")
  if [ ! -r "$page" ]; then
    fail "cannot read the page"
    return
  fi
  check_quiet "groff" groff -man -ww -z "$page"
  check_quiet "man" env LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page"

  local text
  text=$(render "$page")
  for section in "${sections[@]}"; do
    grep -q "^$section\$" <<<"$text" || fail "no section $section"
  done
  # An option counts when it stands as a word of its own in the text.
  for option in "${options[@]}"; do
    grep -Eq -- "(^|[^[:alnum:]-])$option([^[:alnum:]]|\$)" <<<"$text" ||
      fail "option $option is not described"
  done
  # The page's model list, in its order: the first code found decides. It is
  # read from the page's source, whose lines no renderer has justified (a
  # justified line can put two blanks after any number).
  local listed expected
  listed=$(grep -Eo '[0-9]{4}  [a-z0-9]+' "$page")
  expected=$(models_of "$tool")
  if [ -z "$expected" ]; then
    fail "no $tool models read from the model table"
  elif [ "$listed" != "$expected" ]; then
    fail "the models listed are not the model table's:"$'\n'"$(diff <(echo "$expected") <(echo "$listed"))"
  fi
}

lint_page "$1" LABELCONF "${labelconf_options[@]}"
lint_page "$2" SIZETOOL "${sizetool_options[@]}"

if [ "$failures" -ne 0 ]; then
  echo "$failures problem(s) found" >&2
  exit 1
fi
echo "both pages lint clean"
