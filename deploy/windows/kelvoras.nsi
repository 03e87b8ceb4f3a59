; The KelvoraS setup: a per-user install, no administrator asked for.
;   makensis -DVERSION=1.0.0 -DSTAGE=<installed folder> -DOUTFILE=<setup.exe>
;     -DUNINSTALL_LIST=<nsh of the folder's Delete lines> -DICON=<kelvoras.ico>
;     kelvoras.nsi
; The uninstaller removes what the setup put there and leaves what the
; program made beside itself: its settings files, its log and page folders.
; A 64-bit setup for a 64-bit program (and Wine without its 32-bit half
; runs it).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
Name "KelvoraS ${VERSION}"
OutFile "${OUTFILE}"
; A folder the user can write; /D= chooses another.
InstallDir "$LOCALAPPDATA\Programs\KelvoraS"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KelvoraS"
Icon "${ICON}"
UninstallIcon "${ICON}"
!define SHORTCUT_ICON "$INSTDIR\kelvoras.ico"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "KelvoraS" program
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  File "${ICON}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\KelvoraS.lnk" "$INSTDIR\kelvoras.exe" "" "${SHORTCUT_ICON}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "KelvoraS"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "${SHORTCUT_ICON}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Start with Windows" autostart
  CreateShortcut "$SMSTARTUP\KelvoraS.lnk" "$INSTDIR\kelvoras.exe" "" "${SHORTCUT_ICON}"
SectionEnd

Section "Uninstall"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\kelvoras.ico"
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\KelvoraS.lnk"
  Delete "$SMSTARTUP\KelvoraS.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Gone only when empty: the settings files and the log and page folders stay.
  RMDir "$INSTDIR"
SectionEnd
