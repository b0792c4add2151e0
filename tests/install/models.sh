# The models of each tool, as the installed layout must name them, read
# from the model table of the sources.
models_of() {  # models_of LABELCONF|SIZETOOL
  sed -n "s/^NV_$1_MODEL(\"[0-9]*\", \"\([a-z0-9]*\)\")\$/\1/p" \
    "$(dirname "${BASH_SOURCE[0]}")/../../common/models.def" | tr '\n' ' '
}
labelconf_models="$(models_of LABELCONF)"
sizetool_models="$(models_of SIZETOOL)"
if [ -z "$labelconf_models" ] || [ -z "$sizetool_models" ]; then
  echo "FAILED: no models read from the model table" >&2
  exit 1
fi

passed=0
failed=0
check() {  # check <description> <command...>
  local what="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
