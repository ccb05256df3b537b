# Sourced by the test scripts: check "what" command... runs the command, prints "ok: what"
# or "FAILED: what", and counts both (checks, failures).
checks=0
failures=0
check() {
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
