; Every macro of VKTUtil.nsh once, as a reference of their arguments: a silent
; installer that makes each call with values of its own, so that the installer
; test can tell that each argument reached the library in its place.
;
;   makensis -DVKTUTIL_ABI=msvc -DOUTFILE=EveryCall.exe EveryCall.nsi
;
; The files beside it are those of ExampleSetup.nsi. It exits 0 when every call
; went through, 2 when the library did not load, 3 when a call returned false,
; 4 when a call made before the library was loaded did not do nothing.

Unicode true
SilentInstall silent
RequestExecutionLevel user
Name "Every Call"
!ifndef OUTFILE
  !define OUTFILE "EveryCall.exe"
!endif
OutFile "${OUTFILE}"

!include "VKTUtil.nsh"

!define URL "https://cdn.example.com/reader/ReaderSetup.cab"

!macro QuitUnlessTrue
  IntCmp $0 1 +3
    SetErrorLevel 3
    Quit
!macroend

Section
  ; Before the library is loaded a call does nothing: false, an empty device
  ; id, the stack as it was.
  Push "untouched"
  StrCpy $0 1
  StrCpy $2 "stale"
  !insertmacro VKTUtil_Initialize "$EXEDIR\whitelist.xml" 1 $0
  !insertmacro VKTUtil_wpPageInit "Never sent"
  !insertmacro VKTUtil_GetDeviceId $2
  Pop $1
  StrCmp "$0|$1|$2" "0|untouched|" +3
    SetErrorLevel 4
    Quit

  !insertmacro VKTUtil_Load "$EXEDIR\VKTUtil.dll" $9 $8
  StrCmp $9 0 0 loaded
    SetErrorLevel 2
    Quit
  loaded:

  !insertmacro VKTUtil_Initialize "$EXEDIR\whitelist.xml" 1 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddAttributeToSetup "a.setup.channel" "beta" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddAttributeToSetupInt "a.setup.retries" 7 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddSolutionOverErrorAttribute "a.solution" "Reboot" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddSolutionOverErrorAttributeInt "a.solution.code" 42 $0
  !insertmacro QuitUnlessTrue

  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_CONFIGURATION} 1
  !insertmacro VKTUtil_wpPageInit "Options"
  !insertmacro VKTUtil_wpButtonClicked "Custom" ${VKTUTIL_BUTTON_RADIO} 1
  !insertmacro VKTUtil_wpComboBoxChanged "Language" "Français"
  ; Texts arrive as they are, parentheses and quotes included.
  !insertmacro VKTUtil_wpEditBoxChanged "Install folder" "C:\Program Files (x86)\Reader"
  !insertmacro VKTUtil_wpInfoLinkClicked "https://example.com/info"
  !insertmacro VKTUtil_wpDocumentationLinkClicked
  !insertmacro VKTUtil_wpSupportLinkClicked
  !insertmacro VKTUtil_wpRequirementLinkClicked
  !insertmacro VKTUtil_wpTabClicked "Advanced"
  !insertmacro VKTUtil_wpAccordionClicked "Details" 1
  !insertmacro VKTUtil_wpLeveledAlertRead "Reader" 2
  !insertmacro VKTUtil_wpDependencyAlertRead "Reader" "Needs the runtime" 1
  !insertmacro VKTUtil_wpPromptForReboot
  StrCpy $1 'Disk "D:" is (nearly) full, sure?'
  !insertmacro VKTUtil_wpWarning $1
  !insertmacro VKTUtil_wpDownloadSP
  !insertmacro VKTUtil_wpPageDestroy "Options"
  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_CONFIGURATION} 0

  !insertmacro VKTUtil_DownloadBegin "${URL}" 1
  !insertmacro VKTUtil_DownloadPause "${URL}" 1
  !insertmacro VKTUtil_DownloadResume "${URL}" 1
  !insertmacro VKTUtil_DownloadError "${URL}" "Connection reset" 12030 1
  !insertmacro VKTUtil_DownloadRetry "${URL}" "2" 1 1
  !insertmacro VKTUtil_DownloadFallback "${URL}"
  !insertmacro VKTUtil_DownloadFailEvent "${URL}" "Timed out" 12002 0
  !insertmacro VKTUtil_DownloadCancel "${URL}" 0
  !insertmacro VKTUtil_DownloadEnd "${URL}" 0

  !insertmacro VKTUtil_InstallBegin "Reader"
  !insertmacro VKTUtil_AddConfiguredProperty "Reader" "edition" "Pro" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddConfiguredPropertyInt "Viewer" "seats" 5 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddContent "Reader" "Samples" "C:\Samples" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddFeature "Reader" "Spelling" 2 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddLang "Reader" "fr_FR" 0 "ReaderLang" "reader_fr.kpx" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddNRData "Reader" "channel" "store" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddNRDataInt "Reader" "build" 1234 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddCustom "Reader" "theme" "dark" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_InstallEnd "Reader"
  !insertmacro VKTUtil_InstallBegin "Viewer"
  !insertmacro VKTUtil_InstallError "Viewer" "Access denied"
  !insertmacro VKTUtil_InstallCancel "Viewer"

  !insertmacro VKTUtil_GetDeviceId $2
  FileOpen $3 "$EXEDIR\device-id.txt" w
  FileWrite $3 $2
  FileClose $3

  ; OnCrash reports the crash and ends the session through Destroy, which
  ; ExampleSetup.nsi calls.
  !insertmacro VKTUtil_OnCrash
  SetErrorLevel 0
SectionEnd
