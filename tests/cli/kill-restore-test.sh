#!/usr/bin/env bash
# A Fix killed while it writes a large block of its backup, then restored, in the test run's
# Wine prefix with the real registry editor. The system itself ends the console program at a
# chosen byte of Entries.reg (a file-size limit: the kernel kills the process with SIGXFSZ
# the moment a write would pass it), inside the hex list of a 64 KB value. Two values were
# removed before; the key holding the large value was never touched. The restore must bring
# the two values back, leave the cut block out with a notice, and leave the large value as
# it is (before block trailers it was overwritten with the cut part of its copy).
#   kill-restore-test.sh BUILD_DIR        (WINEPREFIX: the running test session's prefix)
set -uo pipefail
build=$(cd "${1:?build dir}" && pwd)
: "${WINEPREFIX:?the Wine prefix of the test session}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
uninstall='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\TavenquistKillTest'
user='HKEY_CURRENT_USER\Software\TavenquistKillTest'
quiet() { "$@" >>"$work/wine.log" 2>&1 </dev/null; }
windows() { local path=$1; echo "Z:${path//\//\\}"; }
# Imports .reg text (UTF-8 here) with the registry editor, as UTF-16LE with a BOM.
import() {
  { printf '\xff\xfe'; printf 'Windows Registry Editor Version 5.00\r\n\r\n%s' "$1" |
    iconv -f UTF-8 -t UTF-16LE; } >"$work/import.reg"
  quiet wine regedit /s "$(windows "$work/import.reg")"
}
printf -v removal '[-%s]\r\n[-%s]\r\n\r\n' "$uninstall" "$user"
cleanup() {
  import "$removal"
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../support/checks.sh"

# The program in a folder of its own, so that its Backups folder belongs to this test.
cp "$build/src/tavenquist-cli.exe" "$work/" && mkdir -p "$work/Languages" &&
  cp "$build/src/Languages/English.lng" "$work/Languages/" || { echo "FAILED: no program"; exit 1; }
cli() { wine "$work/tavenquist-cli.exe" "$@" </dev/null; }

# A stale uninstall entry holding a 64 KB binary value, and two values naming missing files.
bytes=$(awk 'BEGIN { n = 65536; for (i = 0; i < n; i++) printf "%02x%s", i % 251, (i < n - 1 ? "," : "") }')
printf -v seed '[%s]\r\n"UninstallString"="C:\\\\TavenquistMissing\\\\uninst.exe"\r\n%s\r\n\r\n%s\r\n%s\r\n%s\r\n' \
  "$uninstall" "\"Big\"=hex:$bytes" "[$user]" '"Gone"="C:\\TavenquistMissing\\gone.exe"' \
  '"Gone2"="C:\\TavenquistMissing\\gone2.exe /x"'
import "$removal$seed"
walk() { cli walk --print --root "$uninstall" --root "$user"; }
walk >"$work/before.txt" 2>&1
check "the seeded keys are there" grep -q 'Gone2' "$work/before.txt"

# The rows to fix: the two values first, then the whole uninstall entry.
scope=(--section 4 --section 6)
cli scan "${scope[@]}" --format tsv >"$work/scan.tsv" 2>"$work/scan.err"
awk -F'\t' '$1 ~ /^HKEY_CURRENT_USER.*TavenquistKillTest$/' "$work/scan.tsv" >"$work/rows.tsv"
awk -F'\t' '$1 ~ /TavenquistKillTest$/ && $2 == "(whole key)"' "$work/scan.tsv" >>"$work/rows.tsv"
check "three rows to fix" test "$(wc -l <"$work/rows.tsv")" -eq 3

# Killed by the system when Entries.reg reaches 150,000 bytes: inside the large block.
limit=150000
# (In a subshell that says nothing: a shell reports a signal's kill on its standard error.)
(
  prlimit --fsize=$limit wine "$work/tavenquist-cli.exe" fix --rows "$(windows "$work/rows.tsv")" \
    "${scope[@]}" --description "killed" >"$work/fix.out" 2>"$work/fix.err" </dev/null
  echo $? >"$work/status"
) 2>/dev/null
status=$(cat "$work/status")
check "the fix was killed at the limit (status $status)" test $status -eq $((128 + 25))
entries=$(ls "$work"/Backups/*/Entries.reg 2>/dev/null | head -1)
check "Entries.reg ends at the limit" test "$(stat -c %s "${entries:-/nonexistent}" 2>/dev/null)" = $limit
walk >"$work/killed.txt" 2>&1
check "the two values were removed before the kill, the large one was not touched" \
  cmp -s <(grep -v 'Gone' "$work/before.txt") "$work/killed.txt"

id=$(basename "$(dirname "${entries:-/none/none}")")
cli backups restore "$id" >"$work/restore.out" 2>"$work/restore.err"
status=$?
check "the restore succeeds (status $status)" test $status -eq 0
check "it says it restored the backup" grep -q "^restored $id" "$work/restore.out"
check "it says what it left out" grep -q "1 of 3 blocks is left out: the last block of \[$(
  printf '%s' "$uninstall" | sed 's/\\/\\\\/g')\\\\\] is cut off" "$work/restore.err"
walk >"$work/after.txt" 2>&1
check "everything removed is back, the large value unchanged" cmp -s "$work/before.txt" "$work/after.txt"

if [ $failures -ne 0 ]; then
  for f in fix.out fix.err restore.out restore.err; do echo "--- $f"; cat "$work/$f"; done
  diff "$work/before.txt" "$work/after.txt" | cut -c1-200 | head -20
fi
echo "$failures failed"
exit $((failures != 0))
