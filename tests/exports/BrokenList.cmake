cmake_minimum_required(VERSION 3.24)
# A copy of the export list broken on purpose must stop the step that reads
# the DLL's names against it, with a message that names the function:
#   cmake -DMANIFEST=... -DDLL=... -DABI=... -DREADOBJ=... -DDEMANGLER=... -DSCRATCH=folder
#         -DBREAK=swap|drop -P BrokenList.cmake
# swap: two declarations trade names (wpTabClicked and InstallError, whose
# parameters differ); drop: DownloadFallback's line is left out.
file(READ ${MANIFEST} text)
if(BREAK STREQUAL "swap")
    string(REPLACE "void wpTabClicked(" "void <tab>(" text "${text}")
    string(REPLACE "void InstallError(" "void wpTabClicked(" text "${text}")
    string(REPLACE "void <tab>(" "void InstallError(" text "${text}")
    set(expected "exports no void VKTUtil::wpTabClicked\\(wchar_t const\\*, wchar_t const\\*\\)|exports no VKTUtil::wpTabClicked\\(wchar_t const\\*, wchar_t const\\*\\)")
elseif(BREAK STREQUAL "drop")
    string(REGEX REPLACE "void DownloadFallback\\([^\n]*\n" "" text "${text}")
    set(expected "DownloadFallback\\(wchar_t const\\*\\) \\([^)]+\\), which [^ ]+ does not declare")
else()
    message(FATAL_ERROR "BREAK must be swap or drop")
endif()
file(MAKE_DIRECTORY ${SCRATCH})
file(WRITE ${SCRATCH}/${BREAK}.exports "${text}")
file(READ ${MANIFEST} original)
if(text STREQUAL original)
    message(FATAL_ERROR "the ${BREAK} changed nothing in ${MANIFEST}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${SCRATCH}/${BREAK}.exports -DDLL=${DLL} -DABI=${ABI}
                        -DREADOBJ=${READOBJ} -DDEMANGLER=${DEMANGLER} -DOUTPUT=${SCRATCH}/${BREAK}.names
                        -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/exports/DllExportNames.cmake
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " output "${output}")
if(NOT failed)
    message(FATAL_ERROR "the list with a ${BREAK} was taken: ${output}")
endif()
if(EXISTS ${SCRATCH}/${BREAK}.names)
    message(FATAL_ERROR "the list with a ${BREAK} left a names file behind")
endif()
if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "the list with a ${BREAK} failed without naming the function: ${output}")
endif()
message(STATUS "refused as it should be: ${output}")
