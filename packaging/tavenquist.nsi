; The Windows installer: a per-machine install into Program Files with a Start-menu
; shortcut and an uninstall entry. Built by scripts/package with
;   makensis -DVERSION=x.y.z -DSTAGE=<folder of the portable build> -DICON=<.ico>
;            -DOUTFILE=<setup.exe>
; A silent install into another folder: setup.exe /S /D=C:\Tools\Tavenquist (/D= last,
; unquoted, as NSIS reads it).
; The uninstaller removes what the installer put there and leaves the user's backups and
; settings (Backups\, Data\) unless the user ticks their removal.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef ICON
  !error "ICON is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "Tavenquist-${VERSION}-win64-setup.exe"
!endif

!define PRODUCT "Tavenquist"
!define PUBLISHER "The Tavenquist developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavenquist"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavenquist.exe"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\Documentation\License Agreement.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "MIT License, ${PUBLISHER}"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} needs a 64-bit edition of Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Program" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\tavenquist.exe"
  File "${STAGE}\tavenquist-cli.exe"
  SetOutPath "$INSTDIR\Languages"
  File "${STAGE}\Languages\*.lng"
  SetOutPath "$INSTDIR\Documentation"
  File /r "${STAGE}\Documentation\*.*"
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; All users: the program runs elevated, so its folders beside the executable stay writable.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tavenquist.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavenquist.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ; The size Settings > Apps shows, in KB: what was just installed.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "un.Program" UnSecProgram
  SectionIn RO
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\tavenquist.exe"
  Delete "$INSTDIR\tavenquist-cli.exe"
  RMDir /r "$INSTDIR\Languages"
  RMDir /r "$INSTDIR\Documentation"
  Delete "$INSTDIR\uninstall.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Removed only when empty: Backups and Data stay unless their section is chosen.
  RMDir "$INSTDIR"
SectionEnd

; Not selected by default, and never in a silent uninstall: the user's backups are the
; only way back from a Fix.
Section /o "un.Backups and settings" UnSecData
  RMDir /r "$INSTDIR\Backups"
  RMDir /r "$INSTDIR\Data"
  RMDir "$INSTDIR"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecProgram} "The program, its language files and help."
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecData} "Your backups (Backups folder), settings, ignore lists and file cache (Data folder). Without your backups, changes made by Fix cannot be undone."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
