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
; Arguments reach the System plugin as plugin parameters, taken from the stack
; in order by its "s" slots, so a text holding quotes, commas or parentheses
; (a path under "Program Files (x86)") arrives as it is.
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

; Loads the library by its full path and leaves its module handle in _handle
; (0 when it did not load) and GetLastError in _error. NSIS limits the DLL
; search to System32, where the library's neighbours (the SDK, the bridge and,
; in a GCC build, GCC's runtime DLLs) are not: LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
; | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS (0x1100) lets its own folder be searched
; for them.
!macro VKTUtil_Load _path _handle _error
  System::Call 'kernel32::LoadLibraryExW(w s, p 0, i 0x1100) p.s ?e' "${_path}"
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
  System::Call '::$_VKTUtil_Proc(w s, i s) i.s ?c' "${_whitelistPath}" "${_enableLog}"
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
  System::Call '::$_VKTUtil_Proc(w s, w s) i.s ?c' "${_name}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddAttributeToSetupInt _name _value _result
  !insertmacro _VKTUtil_Resolve AddAttributeToSetupInt
  System::Call '::$_VKTUtil_Proc(w s, i s) i.s ?c' "${_name}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddSolutionOverErrorAttribute _name _value _result
  !insertmacro _VKTUtil_Resolve AddSolutionOverErrorAttribute
  System::Call '::$_VKTUtil_Proc(w s, w s) i.s ?c' "${_name}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddSolutionOverErrorAttributeInt _name _value _result
  !insertmacro _VKTUtil_Resolve AddSolutionOverErrorAttributeInt
  System::Call '::$_VKTUtil_Proc(w s, i s) i.s ?c' "${_name}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_wpSetupPhase _phase _begin
  !insertmacro _VKTUtil_Resolve wpSetupPhase
  System::Call '::$_VKTUtil_Proc(i s, i s) ?c' "${_phase}" "${_begin}"
!macroend

; Interface events.

!macro VKTUtil_wpPageInit _pageName
  !insertmacro _VKTUtil_Resolve wpPageInit
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_pageName}"
!macroend

!macro VKTUtil_wpPageDestroy _pageName
  !insertmacro _VKTUtil_Resolve wpPageDestroy
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_pageName}"
!macroend

!macro VKTUtil_wpButtonClicked _caption _type _state
  !insertmacro _VKTUtil_Resolve wpButtonClicked
  System::Call '::$_VKTUtil_Proc(w s, i s, i s) ?c' "${_caption}" "${_type}" "${_state}"
!macroend

!macro VKTUtil_wpComboBoxChanged _boxName _newValue
  !insertmacro _VKTUtil_Resolve wpComboBoxChanged
  System::Call '::$_VKTUtil_Proc(w s, w s) ?c' "${_boxName}" "${_newValue}"
!macroend

!macro VKTUtil_wpEditBoxChanged _boxName _value
  !insertmacro _VKTUtil_Resolve wpEditBoxChanged
  System::Call '::$_VKTUtil_Proc(w s, w s) ?c' "${_boxName}" "${_value}"
!macroend

!macro VKTUtil_wpInfoLinkClicked _link
  !insertmacro _VKTUtil_Resolve wpInfoLinkClicked
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_link}"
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
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_tabName}"
!macroend

!macro VKTUtil_wpAccordionClicked _accordionName _open
  !insertmacro _VKTUtil_Resolve wpAccordionClicked
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c' "${_accordionName}" "${_open}"
!macroend

!macro VKTUtil_wpLeveledAlertRead _productName _alertType
  !insertmacro _VKTUtil_Resolve wpLeveledAlertRead
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c' "${_productName}" "${_alertType}"
!macroend

!macro VKTUtil_wpDependencyAlertRead _productName _message _decision
  !insertmacro _VKTUtil_Resolve wpDependencyAlertRead
  System::Call '::$_VKTUtil_Proc(w s, w s, i s) ?c' "${_productName}" "${_message}" "${_decision}"
!macroend

!macro VKTUtil_wpPromptForReboot
  !insertmacro _VKTUtil_Resolve wpPromptForReboot
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

!macro VKTUtil_wpWarning _message
  !insertmacro _VKTUtil_Resolve wpWarning
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_message}"
!macroend

!macro VKTUtil_wpDownloadSP
  !insertmacro _VKTUtil_Resolve wpDownloadSP
  System::Call '::$_VKTUtil_Proc() ?c'
!macroend

; Download events.

!macro VKTUtil_DownloadBegin _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadBegin
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c' "${_url}" "${_viaCdn}"
!macroend

!macro VKTUtil_DownloadPause _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadPause
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c' "${_url}" "${_viaCdn}"
!macroend

!macro VKTUtil_DownloadResume _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadResume
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c' "${_url}" "${_viaCdn}"
!macroend

!macro VKTUtil_DownloadEnd _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadEnd
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c' "${_url}" "${_viaCdn}"
!macroend

!macro VKTUtil_DownloadCancel _url _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadCancel
  System::Call '::$_VKTUtil_Proc(w s, i s) ?c' "${_url}" "${_viaCdn}"
!macroend

!macro VKTUtil_DownloadError _url _message _code _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadError
  System::Call '::$_VKTUtil_Proc(w s, w s, i s, i s) ?c' "${_url}" "${_message}" "${_code}" "${_viaCdn}"
!macroend

!macro VKTUtil_DownloadFailEvent _url _message _eventId _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadFailEvent
  System::Call '::$_VKTUtil_Proc(w s, w s, i s, i s) ?c' "${_url}" "${_message}" "${_eventId}" "${_viaCdn}"
!macroend

!macro VKTUtil_DownloadFallback _url
  !insertmacro _VKTUtil_Resolve DownloadFallback
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_url}"
!macroend

!macro VKTUtil_DownloadRetry _url _retryTimes _succeeded _viaCdn
  !insertmacro _VKTUtil_Resolve DownloadRetry
  System::Call '::$_VKTUtil_Proc(w s, w s, i s, i s) ?c' "${_url}" "${_retryTimes}" "${_succeeded}" "${_viaCdn}"
!macroend

; Install events.

!macro VKTUtil_InstallBegin _productName
  !insertmacro _VKTUtil_Resolve InstallBegin
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_productName}"
!macroend

!macro VKTUtil_InstallEnd _productName
  !insertmacro _VKTUtil_Resolve InstallEnd
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_productName}"
!macroend

!macro VKTUtil_InstallCancel _productName
  !insertmacro _VKTUtil_Resolve InstallCancel
  System::Call '::$_VKTUtil_Proc(w s) ?c' "${_productName}"
!macroend

!macro VKTUtil_InstallError _productName _message
  !insertmacro _VKTUtil_Resolve InstallError
  System::Call '::$_VKTUtil_Proc(w s, w s) ?c' "${_productName}" "${_message}"
!macroend

; Product attributes, gathered per product and sent by Destroy.

!macro VKTUtil_AddConfiguredProperty _product _name _value _result
  !insertmacro _VKTUtil_Resolve AddConfiguredProperty
  System::Call '::$_VKTUtil_Proc(w s, w s, w s) i.s ?c' "${_product}" "${_name}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddConfiguredPropertyInt _product _name _value _result
  !insertmacro _VKTUtil_Resolve AddConfiguredPropertyInt
  System::Call '::$_VKTUtil_Proc(w s, w s, i s) i.s ?c' "${_product}" "${_name}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddContent _product _contentName _contentPath _result
  !insertmacro _VKTUtil_Resolve AddContent
  System::Call '::$_VKTUtil_Proc(w s, w s, w s) i.s ?c' "${_product}" "${_contentName}" "${_contentPath}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddFeature _product _featureName _action _result
  !insertmacro _VKTUtil_Resolve AddFeature
  System::Call '::$_VKTUtil_Proc(w s, w s, i s) i.s ?c' "${_product}" "${_featureName}" "${_action}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddLang _product _language _downloaded _packageName _packageKpx _result
  !insertmacro _VKTUtil_Resolve AddLang
  System::Call '::$_VKTUtil_Proc(w s, w s, i s, w s, w s) i.s ?c' "${_product}" "${_language}" "${_downloaded}" "${_packageName}" "${_packageKpx}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddNRData _product _key _value _result
  !insertmacro _VKTUtil_Resolve AddNRData
  System::Call '::$_VKTUtil_Proc(w s, w s, w s) i.s ?c' "${_product}" "${_key}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!macro VKTUtil_AddNRDataInt _product _key _value _result
  !insertmacro _VKTUtil_Resolve AddNRDataInt
  System::Call '::$_VKTUtil_Proc(w s, w s, i s) i.s ?c' "${_product}" "${_key}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

; Sent at once as its own event; does not touch the product records.
!macro VKTUtil_AddCustom _product _name _value _result
  !insertmacro _VKTUtil_Resolve AddCustom
  System::Call '::$_VKTUtil_Proc(w s, w s, w s) i.s ?c' "${_product}" "${_name}" "${_value}"
  Pop ${_result}
  IntOp ${_result} ${_result} & 0xFF
!macroend

!endif ; VKTUTIL_NSH_INCLUDED
