# The models of each tool, as the installed layout must name them.
labelconf_models="kl6112a kl6122ax kl6212a kl6222ax kl6262axvz mp7364vz mp7344v mp8174 mp8164
  mp8054 mp8074 mp8274 mp8264 kl6182x kl6012"
sizetool_models="kl6112a kl6122ax kl6212a kl6222ax kl6262axvz mp7364vz mp7344v mp8274 mp8264
  mp8174 mp8164 mp8074 mp8054"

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
