; The Windows installer of Brisklore, made by packaging/windows/make-packages with makensis:
;   makensis -DVERSION=1.6 -DSTAGE=<files> -DLISTS=<file lists> -DOUTFILE=<setup.exe>
;            -DICON=<Brisklore.ico> -DLICENSE=<LICENSE> -DSIZE_KB=<size> brisklore.nsi
;
; A per-user install, without administrator rights: the program goes to
; %LOCALAPPDATA%\Programs\Brisklore, its Start-menu shortcut and its entry in Apps & features
; (HKEY_CURRENT_USER) are the user's own. The development server is an optional component, off
; unless chosen on the components page or given as /DEVSERVER on the command line (with /S for a
; silent install: "Brisklore-1.6-setup.exe /S /DEVSERVER").
;
; The uninstaller removes the installed files, the shortcut and the Apps & features entry, and
; nothing else: the player's settings (HKEY_CURRENT_USER\Software\VB and VBA Program
; Settings\Brisklore) and the passwords saved in the Credential Manager stay.

; A 64-bit installer, as the program is (Wine without its 32-bit half runs it too).
Target amd64-unicode
ManifestDPIAware true
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisklore"

Name "Brisklore ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Brisklore"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
BrandingText "Brisklore ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Brisklore"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Brisklore ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "Brisklore"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026-2027 The Brisklore developers, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\Brisklore.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Brisklore"

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Brisklore" SecClient
    SectionIn RO
    !include "${LISTS}/install-client.nsh"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Brisklore.lnk" "$INSTDIR\Brisklore.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Brisklore"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Brisklore"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Brisklore.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section /o "Development server" SecDevServer
    SetOutPath "$INSTDIR"
    File "${STAGE}/brisklore-devserver.exe"
SectionEnd

Function .onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/DEVSERVER" $R1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecDevServer}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !include "${LISTS}/uninstall-client.nsh"
    Delete "$INSTDIR\brisklore-devserver.exe"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Brisklore.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
