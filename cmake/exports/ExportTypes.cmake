# The types a declaration of host/VKTUtil.exports may use, and how each
# consumer of the list writes or reads them. One row per type:
#   spelling | id | C++ outside the class | GCC's demangled | MSVC's undecorated | NSIS slot | Pascal type
# The demangled spellings are the ones the DLL's export table gives back once
# decoded (c++filt; llvm-undname as cmake/exports/DllExportNames.cmake
# normalises it): GCC drops a pointer's own const, MSVC keeps it. An empty
# NSIS slot or Pascal type means an installer cannot pass the type in a 32-bit
# slot, so that export gets no macro or function.
set(_vkt_export_type_rows
    "void|VOID|void|void|void||"
    "bool|BOOL|bool|bool|bool|i|Boolean"
    "int|INT|int|int|int|i|Integer"
    "unsigned long|ULONG|unsigned long|unsigned long|unsigned long|i|Cardinal"
    "const wchar_t*|TEXT|const wchar_t*|wchar_t const*|wchar_t const*|w|String"
    "const wchar_t* const|CONST_TEXT|const wchar_t* const|wchar_t const*|wchar_t const*const|w|String"
    "buttonType|BUTTON_TYPE|VKTUtil::buttonType|VKTUtil::buttonType|VKTUtil::buttonType|i|Integer"
    "eSetupPhase|SETUP_PHASE|VKTUtil::eSetupPhase|VKTUtil::eSetupPhase|VKTUtil::eSetupPhase|i|Integer"
    "Core::Type|CORE_TYPE|VKTUtil::Core::Type|Kestrova::VKTDesktopSDK::Facet::Core::Type|Kestrova::VKTDesktopSDK::Facet::Core::Type||"
    "Core::Scope|CORE_SCOPE|VKTUtil::Core::Scope|Kestrova::VKTDesktopSDK::Facet::Core::Scope|Kestrova::VKTDesktopSDK::Facet::Core::Scope||"
    "VKTString|SESSION_ID|VKTUtil::VKTString|Kestrova::VKTDesktopSDK::VKTString|Kestrova::VKTDesktopSDK::VKTString||"
    "const VKTString&|SESSION_ID_REF|const VKTUtil::VKTString&|Kestrova::VKTDesktopSDK::VKTString const&|Kestrova::VKTDesktopSDK::VKTString const&||"
    "Component&|COMPONENT_REF|VKTUtil::Component&|Kestrova::VKTDesktopSDK::Facet::Component&|Kestrova::VKTDesktopSDK::Facet::Component&||")

foreach(_row IN LISTS _vkt_export_type_rows)
    string(REPLACE "|" ";" _cells "${_row}")
    list(GET _cells 0 _spelling)
    list(GET _cells 1 _id)
    list(APPEND VKT_EXPORT_TYPE_SPELLINGS "${_spelling}")
    set(VKT_EXPORT_TYPE_ID_${_spelling} ${_id})
    set(VKT_EXPORT_TYPE_${_id}_SPELLING "${_spelling}")
    list(GET _cells 2 VKT_EXPORT_TYPE_${_id}_CPP)
    list(GET _cells 3 VKT_EXPORT_TYPE_${_id}_GCC)
    list(GET _cells 4 VKT_EXPORT_TYPE_${_id}_MSVC)
    list(GET _cells 5 VKT_EXPORT_TYPE_${_id}_NSIS)
    list(GET _cells 6 VKT_EXPORT_TYPE_${_id}_PASCAL)
endforeach()
