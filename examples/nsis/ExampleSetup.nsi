; A silent installer that reports a short set-up run through VKTUtil.dll, as a
; real installer does: it loads the library from its own folder with the
; hardened search flags, then calls the exports through the System plugin.
;
;   makensis -DOUTFILE=ExampleSetup.exe ExampleSetup.nsi
;
; VKTUtil.dll, VktSDKWrapper.dll, KPXBridge.dll, libgcc_s_dw2-1.dll,
; libwinpthread-1.dll and whitelist.xml sit beside the installer. It writes the
; device id the library reported to device-id.txt beside itself, and exits 0
; when every call went through.

Unicode true
SilentInstall silent
RequestExecutionLevel user
Name "Example Setup"
!ifndef OUTFILE
  !define OUTFILE "ExampleSetup.exe"
!endif
OutFile "${OUTFILE}"

; The exports are static members of class VKTUtil, cdecl (hence ?c), under
; their GCC-mangled names. Texts are wide (w); bool and the enumerations are
; passed as 32-bit integers (i).
!define VKT "VKTUtil::_ZN7VKTUtil"
!define CDN "https://cdn.example.com/studio/StudioSetup.cab"
!define MIRROR "https://mirror.example.com/studio/StudioSetup.cab"

; A bool comes back in the low byte of the 32-bit result.
!macro ExpectTrue call
  System::Call '${VKT}${call} i.r0 ?c'
  IntOp $0 $0 & 0xFF
  IntCmp $0 1 +3
    SetErrorLevel 3
    Quit
!macroend

Section
  ; NSIS limits the DLL search to System32. The library's own dependencies
  ; sit beside it, so it is loaded by full path with LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
  ; | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS; the System plugin then finds it by name.
  System::Call 'kernel32::LoadLibraryExW(w "$EXEDIR\VKTUtil.dll", p 0, i 0x1100) p.r9 ?e'
  Pop $8
  StrCmp $9 0 0 loaded
    SetErrorLevel 2
    Quit
  loaded:

  !insertmacro ExpectTrue '10InitializeEPKwb(w "$EXEDIR\whitelist.xml", i 1)'
  !insertmacro ExpectTrue '19AddAttributeToSetupEPKwS1_(w "a.setup.mode", w "silent")'
  !insertmacro ExpectTrue '19AddAttributeToSetupEPKwi(w "a.setup.attempt", i 1)'

  System::Call '${VKT}12wpSetupPhaseENS_11eSetupPhaseEb(i 0, i 1) ?c'
  System::Call '${VKT}10wpPageInitEPKw(w "Welcome") ?c'
  System::Call '${VKT}15wpButtonClickedEPKwNS_10buttonTypeEb(w "Next", i 0, i 0) ?c'
  System::Call '${VKT}13wpPageDestroyEPKw(w "Welcome") ?c'
  System::Call '${VKT}12wpSetupPhaseENS_11eSetupPhaseEb(i 0, i 0) ?c'

  System::Call '${VKT}12wpSetupPhaseENS_11eSetupPhaseEb(i 1, i 1) ?c'
  System::Call '${VKT}10wpPageInitEPKw(w "Options") ?c'
  System::Call '${VKT}15wpButtonClickedEPKwNS_10buttonTypeEb(w "Desktop shortcut", i 1, i 1) ?c'
  System::Call '${VKT}17wpComboBoxChangedEPKwS1_(w "Product language", w "Deutsch") ?c'
  System::Call '${VKT}13wpPageDestroyEPKw(w "Options") ?c'
  System::Call '${VKT}12wpSetupPhaseENS_11eSetupPhaseEb(i 1, i 0) ?c'

  System::Call '${VKT}12wpSetupPhaseENS_11eSetupPhaseEb(i 2, i 1) ?c'
  System::Call '${VKT}13DownloadBeginEPKwb(w "${CDN}", i 1) ?c'
  System::Call '${VKT}13DownloadPauseEPKwb(w "${CDN}", i 1) ?c'
  System::Call '${VKT}14DownloadResumeEPKwb(w "${CDN}", i 1) ?c'
  System::Call '${VKT}13DownloadErrorEPKwS1_mb(w "${CDN}", w "Connection reset", i 12030, i 1) ?c'
  System::Call '${VKT}13DownloadRetryEPKwS1_bb(w "${CDN}", w "1", i 0, i 1) ?c'
  System::Call '${VKT}16DownloadFallbackEPKw(w "${CDN}") ?c'
  System::Call '${VKT}13DownloadBeginEPKwb(w "${MIRROR}", i 0) ?c'
  System::Call '${VKT}11DownloadEndEPKwb(w "${MIRROR}", i 0) ?c'

  System::Call '${VKT}12InstallBeginEPKw(w "Studio") ?c'
  !insertmacro ExpectTrue '10AddFeatureEPKwS1_i(w "Studio", w "Core", i 1)'
  !insertmacro ExpectTrue '7AddLangEPKwS1_iS1_S1_(w "Studio", w "de_DE", i 1, w "StudioLang", w "studio_de.kpx")'
  System::Call '${VKT}10InstallEndEPKw(w "Studio") ?c'

  System::Call '${VKT}12InstallBeginEPKw(w "Browser") ?c'
  System::Call '${VKT}12InstallErrorEPKwS1_(w "Browser", w "Disk full") ?c'
  !insertmacro ExpectTrue '29AddSolutionOverErrorAttributeEPKwS1_(w "a.solution", w "Free disk space")'
  System::Call '${VKT}12wpSetupPhaseENS_11eSetupPhaseEb(i 2, i 0) ?c'

  ; The text stays the library's; copy it before using it.
  System::Call '${VKT}11GetDeviceIdEv() p.r1 ?c'
  System::Call 'kernel32::lstrcpynW(w .r2, p r1, i ${NSIS_MAX_STRLEN})'
  FileOpen $3 "$EXEDIR\device-id.txt" w
  FileWrite $3 $2
  FileClose $3

  System::Call '${VKT}7DestroyEv() ?c'
  SetErrorLevel 0
SectionEnd
