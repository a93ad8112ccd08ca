cmake_minimum_required(VERSION 3.24)
# Writes the C++ header of the names this build's VKTUtil.dll exports, for a
# caller that finds the functions with GetProcAddress (the MSI action):
#   cmake -DMANIFEST=host/VKTUtil.exports -DNAMES=<DllExportNames.cmake output>
#         -DABI=gcc|msvc -DOUTPUT=VktExportNames.h -P WriteExportNames.cmake
# One constant per export, named by its key, so that a caller binds each
# function by its name and a misspelt one does not compile.
include(${CMAKE_CURRENT_LIST_DIR}/ReadExports.cmake)
vkt_read_exports(${MANIFEST})
vkt_read_export_names(${NAMES})

set(text "// The names under which the ${ABI} build of VKTUtil.dll exports its functions,\n")
string(APPEND text "// read from its export table by the build; not to be edited. One constant\n")
string(APPEND text "// per export, named as in the export list (host/VKTUtil.exports).\n")
string(APPEND text "#pragma once\n\nnamespace VktExportNames {\n\n")
string(APPEND text "constexpr char kAbi[] = \"${ABI}\";\n\n")
foreach(key IN LISTS VKT_EXPORT_KEYS)
    string(APPEND text "constexpr char ${key}[] = \"${VKT_EXPORT_${key}_DECORATED}\";\n")
endforeach()
string(APPEND text "\n}  // namespace VktExportNames\n")
file(WRITE ${OUTPUT} "${text}")
