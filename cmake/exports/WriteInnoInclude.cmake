cmake_minimum_required(VERSION 3.24)
# Writes VKTUtil.iss from its template, the export list and the names the
# built DLL exports:
#   cmake -DMANIFEST=host/VKTUtil.exports -DNAMES=<DllExportNames.cmake output>
#         -DABI=gcc|msvc -DTEMPLATE=inno/VKTUtil.iss.in -DRUNTIME_DLLS="a.dll|b.dll"
#         -DOUTPUT=VKTUtil.iss -P WriteInnoInclude.cmake
# Per export an installer can call with 32-bit slots: an external declaration
# under its decorated name, and a function or procedure named as the NSIS
# macro that makes the call, catches its failure and logs it.
include(${CMAKE_CURRENT_LIST_DIR}/ReadExports.cmake)
vkt_read_exports(${MANIFEST})
vkt_read_export_names(${NAMES})

# What Setup extracts and loads: the library, the SDK, the bridge, and in a
# GCC build GCC's runtime DLLs.
string(REPLACE "|" ";" RUNTIME_DLLS "${RUNTIME_DLLS}")
set(dlls VKTUtil.dll VktSDKWrapper.dll KPXBridge.dll ${RUNTIME_DLLS})
set(files "")
foreach(dll IN LISTS dlls)
    string(APPEND files "Source: \"{#VKTUTIL_SOURCE}\\${dll}\"; Flags: dontcopy\n")
endforeach()
string(REGEX REPLACE "\n$" "" files "${files}")
list(JOIN dlls "," dllList)

# "pageName" as "APageName": Pascal is blind to case and reserves words such
# as "type" and "begin", so a parameter gets the prefix Delphi code uses.
function(pascal_parameter name out)
    string(SUBSTRING "${name}" 0 1 first)
    string(SUBSTRING "${name}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    set(${out} "A${first}${rest}" PARENT_SCOPE)
endfunction()

set(imports "")
set(functions "")
set(family "")
foreach(key IN LISTS VKT_EXPORT_KEYS)
    if(NOT VKT_EXPORT_${key}_CALLABLE)
        continue()
    endif()
    set(result ${VKT_EXPORT_${key}_RESULT})
    set(declared "")
    set(passed "")
    foreach(type name IN ZIP_LISTS VKT_EXPORT_${key}_TYPES VKT_EXPORT_${key}_PARAMS)
        pascal_parameter(${name} parameter)
        set(pascal ${VKT_EXPORT_TYPE_${type}_PASCAL})
        if(pascal STREQUAL "String")
            list(APPEND declared "const ${parameter}: String")
        else()
            list(APPEND declared "${parameter}: ${pascal}")
        endif()
        list(APPEND passed "${parameter}")
    endforeach()
    list(JOIN declared "; " declared)
    list(JOIN passed ", " passed)
    set(external "external '${VKT_EXPORT_${key}_DECORATED}@files:${dllList} cdecl delayload loadwithalteredsearchpath'")

    # A text result is a pointer into the library: taken as a number and
    # copied into a String.
    if(result STREQUAL "VOID")
        string(APPEND imports "procedure VKTUtilImport_${key}(${declared});\n  ${external};\n")
    elseif(result STREQUAL "BOOL")
        # Boolean: the library sets only the low byte of the result.
        string(APPEND imports "function VKTUtilImport_${key}(${declared}): Boolean;\n  ${external};\n")
    elseif(result STREQUAL "TEXT")
        string(APPEND imports "function VKTUtilImport_${key}(${declared}): Cardinal;\n  ${external};\n")
    else()
        message(FATAL_ERROR "${MANIFEST}:${VKT_EXPORT_${key}_NUMBER}: no Pascal function for a ${result} result")
    endif()

    if(NOT family STREQUAL VKT_EXPORT_${key}_FAMILY)
        set(family ${VKT_EXPORT_${key}_FAMILY})
        string(APPEND functions "// ${VKT_EXPORT_FAMILY_${family}_TITLE}\n\n")
    endif()
    if(VKT_EXPORT_${key}_NOTE)
        string(APPEND functions "// ${VKT_EXPORT_${key}_NOTE}\n")
    endif()
    set(call "VKTUtilImport_${key}(${passed})")
    if(result STREQUAL "VOID")
        string(APPEND functions "procedure VKTUtil_${key}(${declared});\nbegin\n")
        string(APPEND functions "  if not VKTUtilCallStarts('${key}') then\n    Exit;\n")
        string(APPEND functions "  try\n    ${call};\n")
    elseif(result STREQUAL "BOOL")
        string(APPEND functions "function VKTUtil_${key}(${declared}): Boolean;\nbegin\n  Result := False;\n")
        string(APPEND functions "  if not VKTUtilCallStarts('${key}') then\n    Exit;\n")
        string(APPEND functions "  try\n    Result := ${call};\n")
    else()
        string(APPEND functions "function VKTUtil_${key}(${declared}): String;\nvar\n  Text: Cardinal;\n  Length: Integer;\nbegin\n  Result := '';\n")
        string(APPEND functions "  if not VKTUtilCallStarts('${key}') then\n    Exit;\n")
        string(APPEND functions "  try\n    Text := ${call};\n")
        string(APPEND functions "    if Text <> 0 then begin\n      Length := VKTUtilTextLength(Text);\n")
        string(APPEND functions "      SetLength(Result, Length);\n      if Length > 0 then\n        VKTUtilCopyText(Result, Text, Length + 1);\n    end;\n")
    endif()
    string(APPEND functions "    VKTUtilCallEnded('${key}', '');\n  except\n")
    string(APPEND functions "    VKTUtilCallEnded('${key}', GetExceptionMessage);\n  end;\nend;\n\n")
endforeach()
string(REGEX REPLACE "\n$" "" imports "${imports}")

file(READ ${TEMPLATE} text)
# Replaced, not configured: MSVC's names hold "@VKTUtil@".
string(REPLACE "@VKTUTIL_ABI@" "${ABI}" text "${text}")
string(REPLACE "@VKTUTIL_FILES@" "${files}" text "${text}")
string(REPLACE "@VKTUTIL_IMPORTS@" "${imports}" text "${text}")
string(REPLACE "@VKTUTIL_FUNCTIONS@" "${functions}" text "${text}")
file(WRITE ${OUTPUT} "${text}")
