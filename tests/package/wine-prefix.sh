# Sourced by the tests that run in a Wine prefix of their own: BUILD_DIR from the first
# argument, the source tree, a work folder holding a throwaway Wine prefix (its server ended
# and the folder removed on exit), check (tests/support/checks.sh) and quiet, which sends a
# command's output to wine.log.
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
source "$source_dir/tests/support/checks.sh"
quiet() { "$@" >>"$work/wine.log" 2>&1 </dev/null; }
