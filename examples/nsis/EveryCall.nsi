; Every macro of VKTUtil.nsh once, as a reference of their arguments: a silent
; installer that makes each call with values of its own, so that the installer
; test can tell that each argument reached the library in its place.
;
;   makensis -DVKTUTIL_ABI=msvc -DOUTFILE=EveryCall.exe EveryCall.nsi
;
; The texts are written in every quoting makensis knows ('...', "...", `...`,
; each holding the other quotes, and the escapes $\", $\' and $\`), so that
; the test sees each arrive whole.
;
; The files beside it are those of ExampleSetup.nsi. It exits 0 when every call
; went through, 2 when the library did not load, 3 when a call returned false,
; 4 when a call made before the library was loaded did not do nothing, 5 when
; the calls changed the caller's stack or registers.

Unicode true
SilentInstall silent
RequestExecutionLevel user
Name "Every Call"
!ifndef OUTFILE
  !define OUTFILE "EveryCall.exe"
!endif
OutFile "${OUTFILE}"

!include "VKTUtil.nsh"

!define URL 'https://cdn.example.com/reader/ReaderSetup.cab?tag="beta"'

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
  !insertmacro VKTUtil_Initialize '$EXEDIR\whitelist.xml' 1 $0
  !insertmacro VKTUtil_wpPageInit 'Never "sent"'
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

  ; Registers the script keeps for itself and an item of its stack: the calls
  ; leave them as they were.
  Push "the caller's"
  StrCpy $4 "four"
  StrCpy $5 "five"
  StrCpy $6 "six"
  StrCpy $7 "seven"
  StrCpy $R0 "r0"
  StrCpy $R1 "r1"
  StrCpy $R2 "r2"
  StrCpy $R3 "r3"
  StrCpy $R4 "r4"
  StrCpy $R5 "r5"
  StrCpy $R6 "r6"
  StrCpy $R7 "r7"
  StrCpy $R8 "r8"
  StrCpy $R9 "r9"

  !insertmacro VKTUtil_Initialize `$EXEDIR\whitelist.xml` 1 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddAttributeToSetup "a.setup.channel" 'beta "2"' $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddAttributeToSetupInt `a.setup.retries` 7 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddSolutionOverErrorAttribute 'a.solution' "Reboot, don't wait" $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddSolutionOverErrorAttributeInt "a.solution.code" 42 $0
  !insertmacro QuitUnlessTrue

  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_CONFIGURATION} 1
  !insertmacro VKTUtil_wpPageInit 'Größe, "quoted" (x86)'
  !insertmacro VKTUtil_wpButtonClicked `Custom "x" 'y'` ${VKTUTIL_BUTTON_RADIO} 1
  !insertmacro VKTUtil_wpComboBoxChanged 'Language' "Français $\"FR$\""
  ; Texts arrive as they are, parentheses and quotes included.
  !insertmacro VKTUtil_wpEditBoxChanged 'Install "folder"' 'C:\Program Files (x86)\Reader'
  !insertmacro VKTUtil_wpInfoLinkClicked `https://example.com/info?q="a b"`
  !insertmacro VKTUtil_wpDocumentationLinkClicked
  !insertmacro VKTUtil_wpSupportLinkClicked
  !insertmacro VKTUtil_wpRequirementLinkClicked
  !insertmacro VKTUtil_wpTabClicked "Tab $\`Advanced$\` $\'1$\'"
  !insertmacro VKTUtil_wpAccordionClicked `Details $\`more$\`` 1
  !insertmacro VKTUtil_wpLeveledAlertRead "Reader's" 2
  !insertmacro VKTUtil_wpDependencyAlertRead `Reader` 'Needs the "runtime"' 1
  !insertmacro VKTUtil_wpPromptForReboot
  StrCpy $1 'Disk "D:" is (nearly) full, sure?'
  !insertmacro VKTUtil_wpWarning $1
  !insertmacro VKTUtil_wpDownloadSP
  !insertmacro VKTUtil_wpPageDestroy `Größe, "quoted" (x86)`
  !insertmacro VKTUtil_wpSetupPhase ${VKTUTIL_PHASE_CONFIGURATION} 0

  !insertmacro VKTUtil_DownloadBegin `${URL}` 1
  !insertmacro VKTUtil_DownloadPause '${URL}' 1
  !insertmacro VKTUtil_DownloadResume `${URL}` 1
  !insertmacro VKTUtil_DownloadError '${URL}' 'Connection "reset"' 12030 1
  !insertmacro VKTUtil_DownloadRetry `${URL}` `2` 1 1
  !insertmacro VKTUtil_DownloadFallback `${URL}`
  !insertmacro VKTUtil_DownloadFailEvent '${URL}' "Timed out, don't retry" 12002 0
  !insertmacro VKTUtil_DownloadCancel '${URL}' 0
  !insertmacro VKTUtil_DownloadEnd `${URL}` 0

  !insertmacro VKTUtil_InstallBegin "Reader"
  !insertmacro VKTUtil_AddConfiguredProperty "Reader" "edition" 'Pro "Plus"' $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddConfiguredPropertyInt `Viewer "Lite"` 'seats' 5 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddContent "Reader" `Samples 'demo'` 'C:\Samples' $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddFeature "Reader" "Spelling $\"UK$\"" 2 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddLang "Reader" 'fr_FR' 0 'Reader "Lang"' `reader_fr.kpx` $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddNRData "Reader" 'channel' `store "eu"` $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddNRDataInt "Reader" `build 'nr'` 1234 $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_AddCustom "Reader" "theme" 'dark "blue"' $0
  !insertmacro QuitUnlessTrue
  !insertmacro VKTUtil_InstallEnd 'Reader'
  !insertmacro VKTUtil_InstallBegin `Viewer "Lite"`
  !insertmacro VKTUtil_InstallError `Viewer "Lite"` 'Access "denied"'
  !insertmacro VKTUtil_InstallCancel 'Viewer "Lite"'

  !insertmacro VKTUtil_GetDeviceId $2
  FileOpen $3 "$EXEDIR\device-id.txt" w
  FileWrite $3 $2
  FileClose $3

  ; OnCrash reports the crash and ends the session through Destroy, which
  ; ExampleSetup.nsi calls.
  !insertmacro VKTUtil_OnCrash

  Pop $1
  StrCmp "$1|$4$5$6$7|$R0$R1$R2$R3$R4$R5$R6$R7$R8$R9" \
      "the caller's|fourfivesixseven|r0r1r2r3r4r5r6r7r8r9" +3
    SetErrorLevel 5
    Quit
  SetErrorLevel 0
SectionEnd
