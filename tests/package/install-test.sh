#!/usr/bin/env bash
# The release as a Windows user gets it: the portable zip holds exactly the program, its
# language files and its help; the installer runs silently into a throwaway Wine prefix,
# the installed console program tells its version, a Normal scan of that prefix says
# nothing about the program's own uninstall entry, and the silent uninstall removes the
# program and its entry but keeps the user's backups.
#   install-test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/wine-prefix.sh"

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

# The package managers' manifests: their required fields, and the hashes of the very files
# built. has FILE LINE...: FILE holds every LINE exactly.
has() {
  local file=$1 line
  shift
  for line in "$@"; do tr -d '\r' <"$file" | grep -qxF -- "$line" || return 1; done
}
winget=$work/dist/winget/Tavenquist.Tavenquist
scoop=$work/dist/scoop/tavenquist.json
setup_sha=$(sha256sum "$setup" | cut -d' ' -f1 | tr 'a-f' 'A-F')
zip_sha=$(sha256sum "$zip" | cut -d' ' -f1)
product_code=$(sed -n 's/^ProductCode: //p' "$winget.installer.yaml")
for file in "$winget.yaml" "$winget.installer.yaml" "$winget.locale.en-US.yaml"; do
  check "$(basename "$file"): identifier, version, schema 1.6.0" has "$file" \
    'PackageIdentifier: Tavenquist.Tavenquist' "PackageVersion: $version" 'ManifestVersion: 1.6.0'
done
check "winget version manifest: type, default locale" has "$winget.yaml" \
  'ManifestType: version' 'DefaultLocale: en-US'
check "winget installer manifest: nullsoft, machine scope, x64, the setup's SHA-256 and name" \
  has "$winget.installer.yaml" 'ManifestType: installer' 'InstallerType: nullsoft' \
  'Scope: machine' '- Architecture: x64' "  InstallerSha256: $setup_sha" \
  "  InstallerUrl: https://downloads.example.invalid/tavenquist/$version/$(basename "$setup")"
check "winget locale manifest: the required fields" has "$winget.locale.en-US.yaml" \
  'ManifestType: defaultLocale' 'PackageLocale: en-US' 'PackageName: Tavenquist' \
  'License: MIT' 'Publisher: The Tavenquist developers'
check "winget locale manifest: a short description" grep -q '^ShortDescription: .' \
  "$winget.locale.en-US.yaml"
check "scoop manifest: version, the zip's SHA-256 and name, Data and Backups persisted" \
  has "$scoop" "    \"version\": \"$version\"," "            \"hash\": \"$zip_sha\"," \
  "            \"url\": \"https://downloads.example.invalid/tavenquist/$version/$(basename "$zip")\"," \
  "            \"extract_dir\": \"Tavenquist-$version\"" '    "bin": "tavenquist-cli.exe",' \
  '    "persist": ["Data", "Backups"]'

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
for value in QuietUninstallString InstallLocation EstimatedSize DisplayIcon; do
  check "the uninstall entry has $value" quiet wine reg query "$key" /v $value
done
check "winget's ProductCode ($product_code) is the uninstall entry's key" \
  quiet wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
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
