#!/usr/bin/env bash
# A Deep scan of a Wine prefix just created lists nothing: what Wine itself writes into
# every prefix (the entries of its wine.inf, its own font registrations) is not offered
# for removal. The prefix is a throwaway one of this test's own.
#   fresh-prefix-test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/../package/wine-prefix.sh"

quiet wineboot -i
quiet wineserver -w
wine "$build/src/tavenquist-cli.exe" scan --deep >"$work/scan.txt" 2>>"$work/wine.log" </dev/null
check "a Deep scan of a fresh prefix completes" test $? -eq 0
check "a Deep scan of a fresh prefix lists no rows" test ! -s "$work/scan.txt"
cat "$work/scan.txt"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
