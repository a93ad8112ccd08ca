cmake_minimum_required(VERSION 3.24)
# Reads the names VKTUtil.dll exports and ties each to its line of the export
# list, by decoding the name and comparing it with the declaration:
#   cmake -DMANIFEST=host/VKTUtil.exports -DDLL=VKTUtil.dll -DABI=gcc|msvc
#         -DREADOBJ=llvm-readobj -DDEMANGLER=c++filt|llvm-undname -DOUTPUT=file -P DllExportNames.cmake
# With -DNAMES=file in place of DLL and READOBJ, the names are read from a
# list of one name a line ("#" starts a comment), such as a hand-kept list
# that guards the ABI.
# OUTPUT gets one line "key decorated-name" per export. A declaration the DLL
# does not export, or an export the list does not declare, stops the build:
# the list and the library cannot part, and no decorated name is ever typed.
include(${CMAKE_CURRENT_LIST_DIR}/ReadExports.cmake)
vkt_read_exports(${MANIFEST})

set(decorated "")
if(NAMES)
    file(STRINGS ${NAMES} decorated REGEX "^[^#]")
    set(DLL ${NAMES})
else()
    execute_process(COMMAND ${READOBJ} --coff-exports ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${READOBJ} --coff-exports ${DLL} failed")
    endif()
    string(REGEX MATCHALL "Name: [^\n]+" named "${dump}")
    foreach(entry IN LISTS named)
        string(REGEX REPLACE "^Name: " "" entry "${entry}")
        string(STRIP "${entry}" entry)
        list(APPEND decorated "${entry}")
    endforeach()
endif()
if(NOT decorated)
    message(FATAL_ERROR "${DLL} exports nothing")
endif()

# Decoded, one per line and in the same order.
list(JOIN decorated "\n" input)
file(WRITE ${OUTPUT}.decorated "${input}\n")
if(ABI STREQUAL "gcc")
    # -n: i686 mingw names carry no extra leading underscore to strip.
    execute_process(COMMAND ${DEMANGLER} -n INPUT_FILE ${OUTPUT}.decorated OUTPUT_VARIABLE decoded RESULT_VARIABLE failed)
else()
    execute_process(COMMAND ${DEMANGLER} INPUT_FILE ${OUTPUT}.decorated OUTPUT_VARIABLE decoded RESULT_VARIABLE failed)
endif()
file(REMOVE ${OUTPUT}.decorated)
if(failed)
    message(FATAL_ERROR "${DEMANGLER} failed on the exports of ${DLL}")
endif()
string(REPLACE ";" "\\;" decoded "${decoded}")
string(REPLACE "\n" ";" decoded "${decoded}")
list(FILTER decoded EXCLUDE REGEX "^$")
if(ABI STREQUAL "msvc")
    # llvm-undname echoes each name before its decoding.
    list(FILTER decoded EXCLUDE REGEX "^\\?")
endif()

# MSVC's "public: static bool __cdecl VKTUtil::Initialize(wchar_t const *, bool)"
# as "bool VKTUtil::Initialize(wchar_t const*, bool)", in the spelling of
# cmake/exports/ExportTypes.cmake.
function(msvc_spelling text out)
    string(REGEX REPLACE "^public: static " "" text "${text}")
    string(REPLACE " __cdecl " " " text "${text}")
    string(REGEX REPLACE "(^|[(, ])(class|struct|enum|union) " "\\1" text "${text}")
    string(REPLACE " *" "*" text "${text}")
    string(REPLACE " &" "&" text "${text}")
    string(REPLACE ", " "," text "${text}")
    string(REPLACE "," ", " text "${text}")
    string(REPLACE "(void)" "()" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

list(LENGTH decorated count)
list(LENGTH decoded decodedCount)
if(NOT count EQUAL decodedCount)
    message(FATAL_ERROR "${DEMANGLER} gave ${decodedCount} lines for ${count} names")
endif()
math(EXPR last "${count} - 1")
set(signatures "")
foreach(index RANGE ${last})
    list(GET decoded ${index} signature)
    if(ABI STREQUAL "msvc")
        msvc_spelling("${signature}" signature)
    endif()
    list(APPEND signatures "${signature}")
endforeach()

set(lines "")
set(declared "")
set(errors "")
foreach(key IN LISTS VKT_EXPORT_KEYS)
    vkt_export_signature(${key} ${ABI} signature)
    list(APPEND declared "${signature}")
    list(FIND signatures "${signature}" index)
    if(index LESS 0)
        list(APPEND errors "${MANIFEST}:${VKT_EXPORT_${key}_NUMBER}: ${DLL} exports no ${signature}")
        continue()
    endif()
    list(GET decorated ${index} name)
    string(APPEND lines "${key} ${name}\n")
endforeach()
foreach(index RANGE ${last})
    list(GET signatures ${index} signature)
    if(NOT signature IN_LIST declared)
        list(GET decorated ${index} name)
        list(APPEND errors "${DLL} exports ${signature} (${name}), which ${MANIFEST} does not declare")
    endif()
endforeach()
if(errors)
    # Nothing is written, so the next build tries again.
    file(REMOVE ${OUTPUT})
    list(JOIN errors "\n" errors)
    message(FATAL_ERROR "${errors}")
endif()
file(WRITE ${OUTPUT} "${lines}")
