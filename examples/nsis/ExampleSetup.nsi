; A silent installer that reports a short set-up run through VKTUtil.dll, as a
; real installer does: it loads the library from its own folder with the
; hardened search flags, then calls the exports through the macros of
; VKTUtil.nsh. VKTUTIL_ABI names the C++ ABI of the DLLs beside it:
;
;   makensis -DVKTUTIL_ABI=msvc -DOUTFILE=ExampleSetup.exe ExampleSetup.nsi
;
; VKTUtil.dll, VktSDKWrapper.dll, KPXBridge.dll (in a GCC build also
; libgcc_s_dw2-1.dll and libwinpthread-1.dll) and whitelist.xml sit beside the
; installer. It writes the device id the library reported to device-id.txt
; beside itself, and exits 0 when every call went through, 2 when the library
; did not load, 3 when a call returned false.

Unicode true
SilentInstall silent
RequestExecutionLevel user
Name "Example Setup"
!ifndef OUTFILE
  !define OUTFILE "ExampleSetup.exe"
!endif
OutFile "${OUTFILE}"

!include "VKTUtil.nsh"

!define CDN "https://cdn.example.com/studio/StudioSetup.cab"
!define MIRROR "https://mirror.example.com/studio/StudioSetup.cab"

; Quits with exit code 3 unless the call before returned true in $0.
!macro QuitUnlessTrue
  IntCmp $0 1 +3
    SetErrorLevel 3
    Quit
!macroend

Section
  !insertmacro VKTUtil_Load "$EXEDIR\VKTUtil.dll" $9 $8
  StrCmp $9 0 0 loaded
    SetErrorLevel 2
    Quit
  loaded:

  !insertmacro VKTUtil_Initialize "$EXEDIR\whitelist.xml" 1 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddAttributeToSetup "a.setup.mode" "silent" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddAttributeToSetupInt "a.setup.attempt" 1 $0
  !insertmacro QuitUnlessTrue

  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_INITIALIZATION} 1
  !insertmacro VKTUtil_wpPageInit "Welcome"
  !insertmacro VKTUtil_wpButtonClicked "Next" ${VKTUTIL_BUTTON_PUSH} 0
  !insertmacro VKTUtil_wpPageDestroy "Welcome"
  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_INITIALIZATION} 0

  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_CONFIGURATION} 1
  !insertmacro VKTUtil_wpPageInit "Options"
  !insertmacro VKTUtil_wpButtonClicked "Desktop shortcut" ${VKTUTIL_BUTTON_CHECK} 1
  !insertmacro VKTUtil_wpComboBoxChanged "Product language" "Deutsch"
  !insertmacro VKTUtil_wpPageDestroy "Options"
  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_CONFIGURATION} 0

  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_INSTALLATION} 1
  !insertmacro VKTUtil_DownloadBegin "${CDN}" 1
  !insertmacro VKTUtil_DownloadPause "${CDN}" 1
  !insertmacro VKTUtil_DownloadResume "${CDN}" 1
  !insertmacro VKTUtil_DownloadError "${CDN}" "Connection reset" 12030 1
  !insertmacro VKTUtil_DownloadRetry "${CDN}" "1" 0 1
  !insertmacro VKTUtil_DownloadFallback "${CDN}"
  !insertmacro VKTUtil_DownloadBegin "${MIRROR}" 0
  !insertmacro VKTUtil_DownloadEnd "${MIRROR}" 0

  !insertmacro VKTUtil_InstallBegin "Studio"
  !insertmacro VKTUtil_AddFeature "Studio" "Core" 1 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddLang "Studio" "de_DE" 1 "StudioLang" "studio_de.kpx" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_InstallEnd "Studio"

  !insertmacro VKTUtil_InstallBegin "Browser"
  !insertmacro VKTUtil_InstallError "Browser" "Disk full"
  !insertmacro VKTUtil_AddSolutionOverErrorAttribute "a.solution" "Free disk space" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_INSTALLATION} 0

  !insertmacro VKTUtil_GetDeviceId $2
  FileOpen $3 "$EXEDIR\device-id.txt" w
  FileWrite $3 $2
  FileClose $3

  !insertmacro VKTUtil_Destroy
  SetErrorLevel 0
SectionEnd
