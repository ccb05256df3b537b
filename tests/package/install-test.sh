#!/usr/bin/env bash
# The release as a Windows user gets it: the portable zip holds exactly the program, its
# language files and its help; the installer runs silently into a throwaway Wine prefix,
# the installed console program tells its version, a Normal scan of that prefix says
# nothing about the program's own uninstall entry, and the silent uninstall removes the
# program and its entry but keeps the user's backups.
#   install-test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
failures=0
checks=0
cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
check() {   # check "what" command...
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
quiet() { "$@" >>"$work/wine.log" 2>&1 </dev/null; }

"$source_dir/scripts/package" --no-build --build "$build" --out "$work/dist" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; echo "FAILED: packaging"; exit 1; }
version=$(sed -n 's/^project(tavenquist VERSION \([0-9][0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
zip=$work/dist/Tavenquist-$version-win64.zip
setup=$work/dist/Tavenquist-$version-win64-setup.exe

# The zip's files, against what the portable folder must hold.
expected() {
  local top=Tavenquist-$version
  echo "$top/tavenquist.exe"
  echo "$top/tavenquist-cli.exe"
  (cd "$source_dir" && find Languages -name '*.lng' && find Documentation -type f) |
    sed "s|^|$top/|"
}
listed=$(cd "$work" && cmake -E tar tf "$zip" | grep -v '/$' | sort)
check "the zip holds the program, its languages and its help, nothing else" \
  test "$listed" = "$(expected | sort)"

quiet wineboot -i
quiet wineserver -w
"$source_dir/scripts/wine-session" own-folders "$WINEPREFIX"
programs=$WINEPREFIX/drive_c/Program\ Files/Tavenquist
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavenquist'
quiet wine "$setup" /S
quiet wineserver -w
check "the installer puts the program into Program Files" \
  test -f "$programs/tavenquist.exe" -a -f "$programs/tavenquist-cli.exe" -a \
  -f "$programs/Languages/English.lng" -a -f "$programs/Documentation/License Agreement.txt" -a \
  -f "$programs/uninstall.exe"
check "the installer registers its uninstall entry" quiet wine reg query "$key" /v UninstallString
check "the installer adds a Start-menu shortcut" \
  test -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavenquist.lnk"

cli='C:\Program Files\Tavenquist\tavenquist-cli.exe'
printed=$(wine "$cli" --version 2>/dev/null </dev/null | tr -d '\r')
check "the installed console program prints version $version" \
  test "$printed" = "tavenquist-cli $version"

wine "$cli" scan --format tsv >"$work/scan.tsv" 2>>"$work/wine.log" </dev/null
check "a Normal scan completes" test $? -eq 0
check "a Normal scan reports nothing of the program's own entry" \
  bash -c "! grep -i 'Uninstall.Tavenquist' '$work/scan.tsv'"

# A backup made by Fix, which the uninstall must keep.
quiet wine reg add 'HKCU\Software\TavenquistPackageTest' /v Gone /d 'C:\gone\gone.exe' /f
quiet wine "$cli" fix --all --root 'HKEY_CURRENT_USER\Software\TavenquistPackageTest' \
  --description "before uninstall"
check "Fix wrote a backup beside the installed program" \
  bash -c "ls '$programs/Backups/'*/Entries.reg >/dev/null 2>&1"

# The uninstaller copies itself to the temporary folder and returns at once; the prefix's
# server ends when the copy has finished.
quiet wine 'C:\Program Files\Tavenquist\uninstall.exe' /S
quiet wineserver -w
check "the uninstall removes the program files" \
  test ! -e "$programs/tavenquist.exe" -a ! -e "$programs/tavenquist-cli.exe" -a \
  ! -e "$programs/Languages" -a ! -e "$programs/Documentation" -a ! -e "$programs/uninstall.exe"
check "the uninstall removes its entry" bash -c "! wine reg query '$key' >/dev/null 2>&1 </dev/null"
check "the uninstall keeps the backups" bash -c "ls '$programs/Backups/'*/Entries.reg >/dev/null 2>&1"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
