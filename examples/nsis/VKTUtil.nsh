; VKTUtil.dll for NSIS 3 scripts: one macro per export, so that a script never
; spells a decorated C++ name. Define the C++ ABI the DLLs were built with,
; then include this file:
;
;   Unicode true
;   !define VKTUTIL_ABI msvc        ; or gcc
;   !include "VKTUtil.nsh"
;   ...
;   !insertmacro VKTUtil_Load "$EXEDIR\VKTUtil.dll" $9 $8
;   !insertmacro VKTUtil_Initialize "$EXEDIR\whitelist.xml" 1 $0
;   !insertmacro VKTUtil_wpPageInit "Welcome"
;
; The exports are static members of class VKTUtil (include/VKTUtil.h), cdecl
; (hence ?c on every call). Texts are passed wide (w): the script must be a
; Unicode one. bool and the enumerations travel as 32-bit integers (i); pass 0
; or 1 for a bool. A bool result comes back in the low byte of the 32-bit
; result, so the macros that return one leave it masked to 0 or 1 in the
; variable named last.
;
; A text argument may be written in any quotes makensis knows and hold any
; quote: " and ' as they are wherever its own quotes allow them ('Disk "D:"',
; "don't", `Say "hi", don't`), and any quote as $\", $\' or $\` ("Press
; $\`Next$\`"). It may also be a variable such as $R0, whose value may hold
; anything. The one form refused is a bare backtick inside "..." or '...'
; ("Press `Next`"): makensis stops on the macro's line instead of the text
; arriving cut (see _VKTUtil_Push); write it as $\`. Each argument is pushed
; onto the stack for the System plugin's "s" slots, so commas and parentheses
; (a path under "Program Files (x86)") arrive as they are too. The macros
; change no register and leave the stack as they found it.
;
; Two exports have no macro: GetSessionId returns a C++ class by value and
; SendComponentEvent takes C++ references; neither can be called through
; plain 32-bit slots.

!ifndef VKTUTIL_NSH_INCLUDED
!define VKTUTIL_NSH_INCLUDED

!ifndef VKTUTIL_ABI
  !error "VKTUtil.nsh: define VKTUTIL_ABI as gcc or msvc, the C++ ABI of the VKTUtil.dll you ship"
!endif
!if "${VKTUTIL_ABI}" != "gcc"
  !if "${VKTUTIL_ABI}" != "msvc"
    !error "VKTUtil.nsh: unknown VKTUTIL_ABI '${VKTUTIL_ABI}' (gcc or msvc)"
  !endif
!endif

; The values of VKTUtil::buttonType and VKTUtil::eSetupPhase.
!define VKTUTIL_BUTTON_PUSH 0
!define VKTUTIL_BUTTON_CHECK 1
!define VKTUTIL_BUTTON_RADIO 2
!define VKTUTIL_PHASE_INITIALIZATION 0
!define VKTUTIL_PHASE_CONFIGURATION 1
!define VKTUTIL_PHASE_INSTALLATION 2

; The exported names, one table per ABI, in the order of include/VKTUtil.h.
; An overload taking an int value has "Int" after its name.

; GCC's (mingw-w64) mangled names.
!define VKTUTIL_gcc_Initialize "_ZN7VKTUtil10InitializeEPKwb"
!define VKTUTIL_gcc_Destroy "_ZN7VKTUtil7DestroyEv"
!define VKTUTIL_gcc_GetDeviceId "_ZN7VKTUtil11GetDeviceIdEv"
!define VKTUTIL_gcc_OnCrash "_ZN7VKTUtil7OnCrashEv"
!define VKTUTIL_gcc_AddAttributeToSetup "_ZN7VKTUtil19AddAttributeToSetupEPKwS1_"
!define VKTUTIL_gcc_AddAttributeToSetupInt "_ZN7VKTUtil19AddAttributeToSetupEPKwi"
!define VKTUTIL_gcc_AddSolutionOverErrorAttribute "_ZN7VKTUtil29AddSolutionOverErrorAttributeEPKwS1_"
!define VKTUTIL_gcc_AddSolutionOverErrorAttributeInt "_ZN7VKTUtil29AddSolutionOverErrorAttributeEPKwi"
!define VKTUTIL_gcc_wpSetupPhase "_ZN7VKTUtil12wpSetupPhaseENS_11eSetupPhaseEb"
!define VKTUTIL_gcc_wpPageInit "_ZN7VKTUtil10wpPageInitEPKw"
!define VKTUTIL_gcc_wpPageDestroy "_ZN7VKTUtil13wpPageDestroyEPKw"
!define VKTUTIL_gcc_wpButtonClicked "_ZN7VKTUtil15wpButtonClickedEPKwNS_10buttonTypeEb"
!define VKTUTIL_gcc_wpComboBoxChanged "_ZN7VKTUtil17wpComboBoxChangedEPKwS1_"
!define VKTUTIL_gcc_wpEditBoxChanged "_ZN7VKTUtil16wpEditBoxChangedEPKwS1_"
!define VKTUTIL_gcc_wpInfoLinkClicked "_ZN7VKTUtil17wpInfoLinkClickedEPKw"
!define VKTUTIL_gcc_wpDocumentationLinkClicked "_ZN7VKTUtil26wpDocumentationLinkClickedEv"
!define VKTUTIL_gcc_wpSupportLinkClicked "_ZN7VKTUtil20wpSupportLinkClickedEv"
!define VKTUTIL_gcc_wpRequirementLinkClicked "_ZN7VKTUtil24wpRequirementLinkClickedEv"
!define VKTUTIL_gcc_wpTabClicked "_ZN7VKTUtil12wpTabClickedEPKw"
!define VKTUTIL_gcc_wpAccordionClicked "_ZN7VKTUtil18wpAccordionClickedEPKwb"
!define VKTUTIL_gcc_wpLeveledAlertRead "_ZN7VKTUtil18wpLeveledAlertReadEPKwi"
!define VKTUTIL_gcc_wpDependencyAlertRead "_ZN7VKTUtil21wpDependencyAlertReadEPKwS1_i"
!define VKTUTIL_gcc_wpPromptForReboot "_ZN7VKTUtil17wpPromptForRebootEv"
!define VKTUTIL_gcc_wpWarning "_ZN7VKTUtil9wpWarningEPKw"
!define VKTUTIL_gcc_wpDownloadSP "_ZN7VKTUtil12wpDownloadSPEv"
!define VKTUTIL_gcc_DownloadBegin "_ZN7VKTUtil13DownloadBeginEPKwb"
!define VKTUTIL_gcc_DownloadPause "_ZN7VKTUtil13DownloadPauseEPKwb"
!define VKTUTIL_gcc_DownloadResume "_ZN7VKTUtil14DownloadResumeEPKwb"
!define VKTUTIL_gcc_DownloadEnd "_ZN7VKTUtil11DownloadEndEPKwb"
!define VKTUTIL_gcc_DownloadCancel "_ZN7VKTUtil14DownloadCancelEPKwb"
!define VKTUTIL_gcc_DownloadError "_ZN7VKTUtil13DownloadErrorEPKwS1_mb"
!define VKTUTIL_gcc_DownloadFailEvent "_ZN7VKTUtil17DownloadFailEventEPKwS1_mb"
!define VKTUTIL_gcc_DownloadFallback "_ZN7VKTUtil16DownloadFallbackEPKw"
!define VKTUTIL_gcc_DownloadRetry "_ZN7VKTUtil13DownloadRetryEPKwS1_bb"
!define VKTUTIL_gcc_InstallBegin "_ZN7VKTUtil12InstallBeginEPKw"
!define VKTUTIL_gcc_InstallEnd "_ZN7VKTUtil10InstallEndEPKw"
!define VKTUTIL_gcc_InstallCancel "_ZN7VKTUtil13InstallCancelEPKw"
!define VKTUTIL_gcc_InstallError "_ZN7VKTUtil12InstallErrorEPKwS1_"
!define VKTUTIL_gcc_AddConfiguredProperty "_ZN7VKTUtil21AddConfiguredPropertyEPKwS1_S1_"
!define VKTUTIL_gcc_AddConfiguredPropertyInt "_ZN7VKTUtil21AddConfiguredPropertyEPKwS1_i"
!define VKTUTIL_gcc_AddContent "_ZN7VKTUtil10AddContentEPKwS1_S1_"
!define VKTUTIL_gcc_AddFeature "_ZN7VKTUtil10AddFeatureEPKwS1_i"
!define VKTUTIL_gcc_AddLang "_ZN7VKTUtil7AddLangEPKwS1_iS1_S1_"
!define VKTUTIL_gcc_AddNRData "_ZN7VKTUtil9AddNRDataEPKwS1_S1_"
!define VKTUTIL_gcc_AddNRDataInt "_ZN7VKTUtil9AddNRDataEPKwS1_i"
!define VKTUTIL_gcc_AddCustom "_ZN7VKTUtil9AddCustomEPKwS1_S1_"

; MSVC's decorated names, as tests/imports/MsvcExports.txt lists them.
!define VKTUTIL_msvc_Initialize "?Initialize@VKTUtil@@SA_NPB_W_N@Z"
!define VKTUTIL_msvc_Destroy "?Destroy@VKTUtil@@SAXXZ"
!define VKTUTIL_msvc_GetDeviceId "?GetDeviceId@VKTUtil@@SAPB_WXZ"
!define VKTUTIL_msvc_OnCrash "?OnCrash@VKTUtil@@SAXXZ"
!define VKTUTIL_msvc_AddAttributeToSetup "?AddAttributeToSetup@VKTUtil@@SA_NPB_W0@Z"
!define VKTUTIL_msvc_AddAttributeToSetupInt "?AddAttributeToSetup@VKTUtil@@SA_NPB_WH@Z"
!define VKTUTIL_msvc_AddSolutionOverErrorAttribute "?AddSolutionOverErrorAttribute@VKTUtil@@SA_NPB_W0@Z"
!define VKTUTIL_msvc_AddSolutionOverErrorAttributeInt "?AddSolutionOverErrorAttribute@VKTUtil@@SA_NPB_WH@Z"
!define VKTUTIL_msvc_wpSetupPhase "?wpSetupPhase@VKTUtil@@SAXW4eSetupPhase@1@_N@Z"
!define VKTUTIL_msvc_wpPageInit "?wpPageInit@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_wpPageDestroy "?wpPageDestroy@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_wpButtonClicked "?wpButtonClicked@VKTUtil@@SAXPB_WW4buttonType@1@_N@Z"
!define VKTUTIL_msvc_wpComboBoxChanged "?wpComboBoxChanged@VKTUtil@@SAXPB_W0@Z"
!define VKTUTIL_msvc_wpEditBoxChanged "?wpEditBoxChanged@VKTUtil@@SAXPB_W0@Z"
!define VKTUTIL_msvc_wpInfoLinkClicked "?wpInfoLinkClicked@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_wpDocumentationLinkClicked "?wpDocumentationLinkClicked@VKTUtil@@SAXXZ"
!define VKTUTIL_msvc_wpSupportLinkClicked "?wpSupportLinkClicked@VKTUtil@@SAXXZ"
!define VKTUTIL_msvc_wpRequirementLinkClicked "?wpRequirementLinkClicked@VKTUtil@@SAXXZ"
!define VKTUTIL_msvc_wpTabClicked "?wpTabClicked@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_wpAccordionClicked "?wpAccordionClicked@VKTUtil@@SAXPB_W_N@Z"
!define VKTUTIL_msvc_wpLeveledAlertRead "?wpLeveledAlertRead@VKTUtil@@SAXPB_WH@Z"
!define VKTUTIL_msvc_wpDependencyAlertRead "?wpDependencyAlertRead@VKTUtil@@SAXPB_W0H@Z"
!define VKTUTIL_msvc_wpPromptForReboot "?wpPromptForReboot@VKTUtil@@SAXXZ"
!define VKTUTIL_msvc_wpWarning "?wpWarning@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_wpDownloadSP "?wpDownloadSP@VKTUtil@@SAXXZ"
!define VKTUTIL_msvc_DownloadBegin "?DownloadBegin@VKTUtil@@SAXPB_W_N@Z"
!define VKTUTIL_msvc_DownloadPause "?DownloadPause@VKTUtil@@SAXPB_W_N@Z"
!define VKTUTIL_msvc_DownloadResume "?DownloadResume@VKTUtil@@SAXPB_W_N@Z"
!define VKTUTIL_msvc_DownloadEnd "?DownloadEnd@VKTUtil@@SAXPB_W_N@Z"
!define VKTUTIL_msvc_DownloadCancel "?DownloadCancel@VKTUtil@@SAXPB_W_N@Z"
!define VKTUTIL_msvc_DownloadError "?DownloadError@VKTUtil@@SAXPB_W0K_N@Z"
!define VKTUTIL_msvc_DownloadFailEvent "?DownloadFailEvent@VKTUtil@@SAXQB_W0K_N@Z"
!define VKTUTIL_msvc_DownloadFallback "?DownloadFallback@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_DownloadRetry "?DownloadRetry@VKTUtil@@SAXPB_W0_N1@Z"
!define VKTUTIL_msvc_InstallBegin "?InstallBegin@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_InstallEnd "?InstallEnd@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_InstallCancel "?InstallCancel@VKTUtil@@SAXPB_W@Z"
!define VKTUTIL_msvc_InstallError "?InstallError@VKTUtil@@SAXPB_W0@Z"
!define VKTUTIL_msvc_AddConfiguredProperty "?AddConfiguredProperty@VKTUtil@@SA_NPB_W00@Z"
!define VKTUTIL_msvc_AddConfiguredPropertyInt "?AddConfiguredProperty@VKTUtil@@SA_NPB_W0H@Z"
!define VKTUTIL_msvc_AddContent "?AddContent@VKTUtil@@SA_NPB_W00@Z"
!define VKTUTIL_msvc_AddFeature "?AddFeature@VKTUtil@@SA_NPB_W0H@Z"
!define VKTUTIL_msvc_AddLang "?AddLang@VKTUtil@@SA_NPB_W0H00@Z"
!define VKTUTIL_msvc_AddNRData "?AddNRData@VKTUtil@@SA_NPB_W00@Z"
!define VKTUTIL_msvc_AddNRDataInt "?AddNRData@VKTUtil@@SA_NPB_W0H@Z"
!define VKTUTIL_msvc_AddCustom "?AddCustom@VKTUtil@@SA_NPB_W00@Z"

; Pushes one argument of a macro for a "s" slot of the System plugin.
; makensis pastes a macro's argument into each line that uses it and reads
; that line again, so the text must sit there between quotes it does not
; hold; which quotes the script wrote it in is lost by then. Backticks are
; the quote a text holds least, and $\` escapes stay escaped through the
; paste. A bare backtick (from "..." or '...') would end the text early:
; then the macro gets more or fewer than its two arguments, or _end is not
; the marker, and makensis stops instead of the library getting the text
; cut and the rest pushed as stray stack items.
!macro _VKTUtil_Push _text _end
  !if "${_end}" S!= "_VKTUtil_End"
    !error "VKTUtil.nsh: a text holds a bare backtick, which ends it: put $\ before the backtick"
  !endif
  Push `${_text}`
!macroend

; Loads the library by its full path and leaves its module handle in _handle
; (0 when it did not load) and GetLastError in _error. NSIS limits the DLL
; search to System32, where the library's neighbours (the SDK, the bridge and,
; in a GCC build, GCC's runtime DLLs) are not: LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
; | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS (0x1100) lets its own folder be searched
; for them.
!macro VKTUtil_Load _path _handle _error
  !insertmacro _VKTUtil_Push `${_path}` _VKTUtil_End
  System::Call 'kernel32::LoadLibraryExW(w s, p 0, i 0x1100) p.s ?e'
  Pop ${_error}
  Pop ${_handle}
!macroend

; Leaves in $_VKTUtil_Proc the address of the export of the loaded VKTUtil.dll
; that the table of this ABI names for _call; 0 when the library is not loaded
; or lacks it. The System plugin cannot call an export by an MSVC name (it
; reads the leading "?" as the start of its options), so every call goes by
; address, in both ABIs alike.
!macro _VKTUtil_Resolve _call
  !ifndef _VKTUTIL_PROC_DECLARED
    !define _VKTUTIL_PROC_DECLARED
    Var /GLOBAL _VKTUtil_Proc
  !endif
  System::Call 'kernel32::GetModuleHandleW(w "VKTUtil.dll") p.s'
  Pop $_VKTUtil_Proc
  System::Call 'kernel32::GetProcAddress(p $_VKTUtil_Proc, m "${VKTUTIL_${VKTUTIL_ABI}_${_call}}") p.s'
  Pop $_VKTUtil_Proc
!macroend

; Without the library or the export, the System plugin makes no call and
; gives "error" as the result, which a bool result reads as 0 (false); the
; installer goes on.

; Session lifecycle.

!macro VKTUtil_Initialize _whitelistPath _enableLog _result
  !insertmacro _VKTUtil_Resolve Initialize
  !insertmacro _VKTUtil_Push `${_enableLog}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_whitelistPath}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_Destroy
  !insertmacro _VKTUtil_Resolve Destroy
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

; The device id, copied into _deviceId: the System plugin copies the text the
; library returns, so it outlives the library. Empty without the library.
!macro VKTUtil_GetDeviceId _deviceId
  !insertmacro _VKTUtil_Resolve GetDeviceId
  StrCmp $_VKTUtil_Proc 0 0 +3
    Push ""
    Goto +2
    System::Call '::$_VKTUtil_Proc() w.s ?c'
  Pop ${_deviceId}
!macroend

!macro VKTUtil_OnCrash
  !insertmacro _VKTUtil_Resolve OnCrash
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

; Setup and solution-over-error waypoints, set-up phases.

!macro VKTUtil_AddAttributeToSetup _name _value _result
  !insertmacro _VKTUtil_Resolve AddAttributeToSetup
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_name}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddAttributeToSetupInt _name _value _result
  !insertmacro _VKTUtil_Resolve AddAttributeToSetupInt
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_name}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddSolutionOverErrorAttribute _name _value _result
  !insertmacro _VKTUtil_Resolve AddSolutionOverErrorAttribute
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_name}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddSolutionOverErrorAttributeInt _name _value _result
  !insertmacro _VKTUtil_Resolve AddSolutionOverErrorAttributeInt
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_name}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_wpSetupPhase _phase _begin
  !insertmacro _VKTUtil_Resolve wpSetupPhase
  !insertmacro _VKTUtil_Push `${_begin}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_phase}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(i s, i s) ?c'
!macroend

; Interface events.

!macro VKTUtil_wpPageInit _pageName
  !insertmacro _VKTUtil_Resolve wpPageInit
  !insertmacro _VKTUtil_Push `${_pageName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_wpPageDestroy _pageName
  !insertmacro _VKTUtil_Resolve wpPageDestroy
  !insertmacro _VKTUtil_Push `${_pageName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_wpButtonClicked _caption _type _state
  !insertmacro _VKTUtil_Resolve wpButtonClicked
  !insertmacro _VKTUtil_Push `${_state}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_type}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_caption}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s, i s) ?c'
!macroend

!macro VKTUtil_wpComboBoxChanged _boxName _newValue
  !insertmacro _VKTUtil_Resolve wpComboBoxChanged
  !insertmacro _VKTUtil_Push `${_newValue}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_boxName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s) ?c'
!macroend

!macro VKTUtil_wpEditBoxChanged _boxName _value
  !insertmacro _VKTUtil_Resolve wpEditBoxChanged
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_boxName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s) ?c'
!macroend

!macro VKTUtil_wpInfoLinkClicked _link
  !insertmacro _VKTUtil_Resolve wpInfoLinkClicked
  !insertmacro _VKTUtil_Push `${_link}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_wpDocumentationLinkClicked
  !insertmacro _VKTUtil_Resolve wpDocumentationLinkClicked
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

!macro VKTUtil_wpSupportLinkClicked
  !insertmacro _VKTUtil_Resolve wpSupportLinkClicked
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

!macro VKTUtil_wpRequirementLinkClicked
  !insertmacro _VKTUtil_Resolve wpRequirementLinkClicked
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

!macro VKTUtil_wpTabClicked _tabName
  !insertmacro _VKTUtil_Resolve wpTabClicked
  !insertmacro _VKTUtil_Push `${_tabName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_wpAccordionClicked _accordionName _open
  !insertmacro _VKTUtil_Resolve wpAccordionClicked
  !insertmacro _VKTUtil_Push `${_open}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_accordionName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c'
!macroend

!macro VKTUtil_wpLeveledAlertRead _productName _alertType
  !insertmacro _VKTUtil_Resolve wpLeveledAlertRead
  !insertmacro _VKTUtil_Push `${_alertType}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_productName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c'
!macroend

!macro VKTUtil_wpDependencyAlertRead _productName _message _decision
  !insertmacro _VKTUtil_Resolve wpDependencyAlertRead
  !insertmacro _VKTUtil_Push `${_decision}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_message}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_productName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, i s) ?c'
!macroend

!macro VKTUtil_wpPromptForReboot
  !insertmacro _VKTUtil_Resolve wpPromptForReboot
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

!macro VKTUtil_wpWarning _message
  !insertmacro _VKTUtil_Resolve wpWarning
  !insertmacro _VKTUtil_Push `${_message}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_wpDownloadSP
  !insertmacro _VKTUtil_Resolve wpDownloadSP
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

; Download events.

!macro VKTUtil_DownloadBegin _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadBegin
  !insertmacro _VKTUtil_Push `${_viaCdn}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c'
!macroend

!macro VKTUtil_DownloadPause _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadPause
  !insertmacro _VKTUtil_Push `${_viaCdn}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c'
!macroend

!macro VKTUtil_DownloadResume _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadResume
  !insertmacro _VKTUtil_Push `${_viaCdn}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c'
!macroend

!macro VKTUtil_DownloadEnd _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadEnd
  !insertmacro _VKTUtil_Push `${_viaCdn}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c'
!macroend

!macro VKTUtil_DownloadCancel _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadCancel
  !insertmacro _VKTUtil_Push `${_viaCdn}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c'
!macroend

!macro VKTUtil_DownloadError _url _message _code _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadError
  !insertmacro _VKTUtil_Push `${_viaCdn}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_code}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_message}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, i s, i s) ?c'
!macroend

!macro VKTUtil_DownloadFailEvent _url _message _eventId _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadFailEvent
  !insertmacro _VKTUtil_Push `${_viaCdn}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_eventId}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_message}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, i s, i s) ?c'
!macroend

!macro VKTUtil_DownloadFallback _url
  !insertmacro _VKTUtil_Resolve DownloadFallback
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_DownloadRetry _url _retryTimes _succeeded _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadRetry
  !insertmacro _VKTUtil_Push `${_viaCdn}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_succeeded}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_retryTimes}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_url}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, i s, i s) ?c'
!macroend

; Install events.

!macro VKTUtil_InstallBegin _productName
  !insertmacro _VKTUtil_Resolve InstallBegin
  !insertmacro _VKTUtil_Push `${_productName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_InstallEnd _productName
  !insertmacro _VKTUtil_Resolve InstallEnd
  !insertmacro _VKTUtil_Push `${_productName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_InstallCancel _productName
  !insertmacro _VKTUtil_Resolve InstallCancel
  !insertmacro _VKTUtil_Push `${_productName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s) ?c'
!macroend

!macro VKTUtil_InstallError _productName _message
  !insertmacro _VKTUtil_Resolve InstallError
  !insertmacro _VKTUtil_Push `${_message}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_productName}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s) ?c'
!macroend

; Product attributes, gathered per product and sent by Destroy.

!macro VKTUtil_AddConfiguredProperty _product _name _value _result
  !insertmacro _VKTUtil_Resolve AddConfiguredProperty
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_name}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_product}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, w s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddConfiguredPropertyInt _product _name _value _result
  !insertmacro _VKTUtil_Resolve AddConfiguredPropertyInt
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_name}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_product}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, i s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddContent _product _contentName _contentPath _result
  !insertmacro _VKTUtil_Resolve AddContent
  !insertmacro _VKTUtil_Push `${_contentPath}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_contentName}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_product}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, w s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddFeature _product _featureName _action _result
  !insertmacro _VKTUtil_Resolve AddFeature
  !insertmacro _VKTUtil_Push `${_action}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_featureName}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_product}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, i s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddLang _product _language _downloaded _packageName _packageKpx _result
  !insertmacro _VKTUtil_Resolve AddLang
  !insertmacro _VKTUtil_Push `${_packageKpx}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_packageName}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_downloaded}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_language}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_product}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, i s, w s, w s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddNRData _product _key _value _result
  !insertmacro _VKTUtil_Resolve AddNRData
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_key}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_product}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, w s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddNRDataInt _product _key _value _result
  !insertmacro _VKTUtil_Resolve AddNRDataInt
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_key}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_product}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, i s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

; Sent at once as its own event; does not touch the product records.
!macro VKTUtil_AddCustom _product _name _value _result
  !insertmacro _VKTUtil_Resolve AddCustom
  !insertmacro _VKTUtil_Push `${_value}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_name}` _VKTUtil_End
  !insertmacro _VKTUtil_Push `${_product}` _VKTUtil_End
  System::Call '::$_VKTUtil_Proc(w s, w s, w s) i.s ?c'
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!endif ; VKTUTIL_NSH_INCLUDED
