#!/usr/bin/env bash
# Both programs and the installer, each started from a folder that also holds DLLs named
# like every DLL they import and those Windows' own DLLs commonly load on their behalf,
# under Wine with native-first overrides (the order Windows uses for a DLL that is not one
# of its KnownDLLs, which Windows always takes from System32): none of the planted DLLs may
# be loaded. Each planted copy leaves a marker file beside itself when it is loaded.
#   planting-test.sh BUILD_DIR PLANTED_DLL
set -uo pipefail
planted=${2:?planted dll}
source "$(dirname "$0")/wine-prefix.sh"

# Loaded by Windows' DLLs for a console or a window, a file dialog, COM, hashing, the
# installer's pages; and the programs' own imports, read from the executables.
side_loads="version uxtheme dwmapi cryptbase cryptsp bcrypt bcryptprimitives rsaenh
  profapi propsys userenv sspicli secur32 winmm wtsapi32 msimg32 oleaut32 comctl32 dbghelp
  textshaping windowscodecs urlmon iertutil netapi32 mpr linkinfo ntshrui cscapi apphelp
  wldp dwrite riched20 msftedit srclient shfolder setupapi cfgmgr32 devobj wintrust imagehlp
  oleacc edputil ntmarta samcli samlib"
imports=$(x86_64-w64-mingw32-objdump -p "$build/src/tavenquist.exe" "$build/src/tavenquist-cli.exe" |
  sed -n 's/^[[:space:]]*DLL Name: \(.*\)\.dll$/\1/Ip' | tr 'A-Z' 'a-z')
names=$(printf '%s\n' $side_loads $imports | sort -u)
echo "planted: $(echo $names)"

plant() {   # plant FOLDER: a copy of the DLL under every name
  for name in $names; do cp "$planted" "$1/$name.dll"; done
}
loaded() {   # loaded FOLDER: the names of the planted DLLs that were loaded
  (cd "$1" && ls *.dll.loaded 2>/dev/null | sed 's/\.dll\.loaded$//' | tr '\n' ' ')
}
# Windows' KnownDLLs are planted too but not overridden: Windows never looks for them beside
# a program, and Wine, told to, would take a planted kernel32 before starting any program.
# Nor is version: Wine's own user32 imports it, and Wine resolves that import before the
# program's first line, in the program's order (Windows takes the imports of its KnownDLLs
# from System32 only). The window delay-loads it (its About box), from System32 only.
known=" advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32
  msctf msvcrt normaliz nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi
  user32 wldap32 ws2_32 ntdll kernelbase version "
known=" $(echo $known) "
overridden=$(for name in $names; do [[ "$known" == *" $name "* ]] || echo "$name"; done)
native_first="$(echo $overridden | tr ' ' ',')=n,b;mscoree,mshtml="

quiet wineboot -i
quiet wineserver -w

# The marker works: a planted copy loaded by its full path leaves one.
mkdir -p "$work/control"
cp "$planted" "$work/control/probe.dll"
quiet wine rundll32 "$(winepath -w "$work/control/probe.dll")",Probe
quiet wineserver -w
check "a loaded planted DLL leaves its marker" test -f "$work/control/probe.dll.loaded"

program=$work/program
mkdir -p "$program/Languages"
cp "$build/src/tavenquist.exe" "$build/src/tavenquist-cli.exe" "$program/"
cp "$build/src/Languages/English.lng" "$program/Languages/"
plant "$program"

# A fix of one stale value hashes its backup blocks (the program's use of bcrypt).
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Planted]\r\n"Tool"="C:\\\\nowhere\\\\gone.exe"\r\n' >"$work/stale.reg"
WINEDLLOVERRIDES=$native_first wine "$program/tavenquist-cli.exe" fix --all --section 1 \
  --registry "$(winepath -w "$work/stale.reg")" >"$work/fix.txt" 2>&1 </dev/null
status=$?
check "the console program fixes the stale value (exit $status)" grep -q '^removed | ' "$work/fix.txt"
grep -q '^removed | ' "$work/fix.txt" || cat "$work/fix.txt"
check "the console program loads none of the planted DLLs (loaded: $(loaded "$program"))" \
  test -z "$(loaded "$program")"

# The window: started, given time to show its main window once its folders exist, then
# ended with the session.
WINEDLLOVERRIDES=$native_first wine "$program/tavenquist.exe" >/dev/null 2>&1 </dev/null &
for _ in $(seq 1 600); do [ -d "$program/Backups" ] && break; sleep 0.1; done
check "the windowed program starts and makes its folders" test -d "$program/Backups"
sleep 5
wineserver -k >/dev/null 2>&1
wait
check "the windowed program loads none of the planted DLLs (loaded: $(loaded "$program"))" \
  test -z "$(loaded "$program")"

# The installer, silent, into a folder given with /D=.
if "$source_dir/scripts/package" --no-build --build "$build" --out "$work/dist" >"$work/package.log" 2>&1; then
  setup_dir=$work/setup
  mkdir -p "$setup_dir"
  cp "$work"/dist/*-setup.exe "$setup_dir/"
  plant "$setup_dir"
  WINEDLLOVERRIDES=$native_first quiet wine "$setup_dir"/*-setup.exe /S /D=C:\\Planted
  quiet wineserver -w
  check "the installer installs into the folder /D= names" \
    test -f "$WINEPREFIX/drive_c/Planted/tavenquist-cli.exe"
  # NSIS's own start-up code (the stub Debian ships) imports comctl32, whose Wine build loads
  # uxtheme by name before the stub's first line: that one is reported, not failed.
  by_setup=$(loaded "$setup_dir")
  [ "$by_setup" = "uxtheme " ] && echo "note: the installer's stub loaded the planted uxtheme (Wine's comctl32)"
  check "the installer loads none of the planted DLLs but uxtheme (loaded: $by_setup)" \
    test -z "${by_setup/uxtheme /}"
else
  cat "$work/package.log"
  check "packaging" false
fi

[ $failures -eq 0 ] && echo "all checks passed" || echo "$failures checks failed"
[ $failures -eq 0 ]
