# The export list, host/VKTUtil.exports, and what the build makes of it:
#   at configure time, the C++ X-macro list (target vkt_export_list) for the
#   code that walks every export;
#   once VKTUtil.dll is linked, its decorated names read back from its export
#   table and tied to the list (a list and a DLL that disagree stop the build),
#   then the NSIS and Inno Setup includes and the names header of the MSI
#   action (target vkt_integrations). Each file lands in ${VKT_EXPORTS_FOLDER}.
include(${CMAKE_CURRENT_LIST_DIR}/exports/ReadExports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/exports/WriteExportList.cmake)

set(VKT_EXPORT_MANIFEST ${CMAKE_SOURCE_DIR}/host/VKTUtil.exports)
set(VKT_EXPORTS_FOLDER ${CMAKE_BINARY_DIR}/exports)
set(VKT_EXPORT_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/exports)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VKT_EXPORT_MANIFEST}
             ${VKT_EXPORT_SCRIPTS}/ReadExports.cmake ${VKT_EXPORT_SCRIPTS}/ExportTypes.cmake
             ${VKT_EXPORT_SCRIPTS}/WriteExportList.cmake)
vkt_read_exports(${VKT_EXPORT_MANIFEST})
vkt_write_export_list(${VKT_EXPORTS_FOLDER}/include/VKTUtilExportList.h)
add_library(vkt_export_list INTERFACE)
target_include_directories(vkt_export_list INTERFACE ${VKT_EXPORTS_FOLDER}/include)

find_program(VKT_READOBJ NAMES llvm-readobj-16 llvm-readobj REQUIRED)
find_program(VKT_UNDNAME NAMES llvm-undname-16 llvm-undname REQUIRED)
find_program(VKT_CXXFILT NAMES i686-w64-mingw32-c++filt c++filt REQUIRED)
if(VKT_ABI STREQUAL "msvc")
    set(VKT_DEMANGLER ${VKT_UNDNAME})
else()
    set(VKT_DEMANGLER ${VKT_CXXFILT})
endif()

set(VKT_EXPORT_NAMES ${VKT_EXPORTS_FOLDER}/VKTUtil.names)
set(reader_scripts ${VKT_EXPORT_SCRIPTS}/ReadExports.cmake ${VKT_EXPORT_SCRIPTS}/ExportTypes.cmake)
add_custom_command(
    OUTPUT ${VKT_EXPORT_NAMES}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${VKT_EXPORT_MANIFEST} -DDLL=$<TARGET_FILE:VKTUtil> -DABI=${VKT_ABI}
            -DREADOBJ=${VKT_READOBJ} -DDEMANGLER=${VKT_DEMANGLER} -DOUTPUT=${VKT_EXPORT_NAMES}
            -P ${VKT_EXPORT_SCRIPTS}/DllExportNames.cmake
    DEPENDS VKTUtil ${VKT_EXPORT_MANIFEST} ${VKT_EXPORT_SCRIPTS}/DllExportNames.cmake ${reader_scripts}
    COMMENT "Reading the exported names of VKTUtil.dll against host/VKTUtil.exports"
    VERBATIM)

# vkt_export_file(OUTPUT SCRIPT [ARGS...]): OUTPUT made by SCRIPT from the
# list and the names.
set(VKT_INTEGRATION_FILES "")
function(vkt_export_file output script)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${VKT_EXPORT_MANIFEST} -DNAMES=${VKT_EXPORT_NAMES} -DABI=${VKT_ABI}
                -DOUTPUT=${output} ${ARGN} -P ${VKT_EXPORT_SCRIPTS}/${script}
        DEPENDS ${VKT_EXPORT_NAMES} ${VKT_EXPORT_MANIFEST} ${VKT_EXPORT_SCRIPTS}/${script} ${reader_scripts}
                ${VKT_EXPORT_FILE_DEPENDS}
        VERBATIM)
    set(VKT_INTEGRATION_FILES ${VKT_INTEGRATION_FILES} ${output} PARENT_SCOPE)
endfunction()

vkt_export_file(${VKT_EXPORTS_FOLDER}/include/VktExportNames.h WriteExportNames.cmake)
set(VKT_NSIS_TEMPLATE ${CMAKE_SOURCE_DIR}/examples/nsis/VKTUtil.nsh.in)
set(VKT_EXPORT_FILE_DEPENDS ${VKT_NSIS_TEMPLATE})
vkt_export_file(${VKT_EXPORTS_FOLDER}/nsis/VKTUtil.nsh WriteNsisInclude.cmake -DTEMPLATE=${VKT_NSIS_TEMPLATE})
# The package's copy has its ABI fixed in front (a script need not define it).
set(VKT_EXPORT_FILE_DEPENDS ${VKT_NSIS_TEMPLATE} ${CMAKE_SOURCE_DIR}/cmake/package/VKTUtil.nsh.in)
vkt_export_file(${VKT_EXPORTS_FOLDER}/package/VKTUtil.nsh WriteNsisInclude.cmake -DTEMPLATE=${VKT_NSIS_TEMPLATE}
                -DPROLOGUE=${CMAKE_SOURCE_DIR}/cmake/package/VKTUtil.nsh.in)
set(VKT_EXPORT_FILE_DEPENDS "")

# VKTUtil.iss for Inno Setup, naming the DLLs Setup must extract beside the
# library: in a GCC build, GCC's runtime DLLs too.
set(VKT_INNO_TEMPLATE ${CMAKE_SOURCE_DIR}/inno/VKTUtil.iss.in)
set(VKT_EXPORT_FILE_DEPENDS ${VKT_INNO_TEMPLATE})
list(JOIN VKT_RUNTIME_DLLS "|" runtime_dlls)
vkt_export_file(${VKT_EXPORTS_FOLDER}/inno/VKTUtil.iss WriteInnoInclude.cmake -DTEMPLATE=${VKT_INNO_TEMPLATE}
                "-DRUNTIME_DLLS=${runtime_dlls}")
set(VKT_EXPORT_FILE_DEPENDS "")

add_custom_target(vkt_integrations ALL DEPENDS ${VKT_INTEGRATION_FILES})
set(VKT_NSIS_INCLUDE ${VKT_EXPORTS_FOLDER}/nsis/VKTUtil.nsh)
set(VKT_PACKAGE_NSIS_INCLUDE ${VKT_EXPORTS_FOLDER}/package/VKTUtil.nsh)
set(VKT_INNO_INCLUDE ${VKT_EXPORTS_FOLDER}/inno/VKTUtil.iss)
