cmake_minimum_required(VERSION 3.24)
# Holds what an MSVC-ABI binary imports from Windows' DLLs against the import
# libraries mingw-w64 generates from Windows' own DLLs, so that a name Wine
# exports but Windows does not is caught here rather than on a customer's
# machine (the load fails there with "entry point not found").
#   cmake -DREADOBJ=llvm-readobj -DNM=llvm-nm -DBINARIES="a.dll|b.exe" -DLIBS=/usr/i686-w64-mingw32/lib
#         -DOMISSIONS=WindowsListOmissions.txt [-DFORBIDDEN="a.dll|b.dll"] -P CheckWindowsImports.cmake
# An import that the list lacks, or from a module without a list, fails the
# check unless the omissions file names it with its reason. A module of
# FORBIDDEN (the Visual C++ redistributable's, which a clean Windows lacks)
# fails it whatever it exports.

# Windows module -> mingw-w64's import library of it.
set(list_of_ucrtbase.dll libucrtbase.a)
foreach(module kernel32 user32 advapi32 shell32 shlwapi ole32 ntdll xmllite msi)
    set(list_of_${module}.dll lib${module}.a)
endforeach()
# Our own DLLs, which no Windows list holds.
set(own_modules vktsdkwrapper.dll kpxbridge.dll vktutil.dll)

string(TOLOWER "${FORBIDDEN}" forbidden)
string(REPLACE "|" ";" forbidden "${forbidden}")

# "module name" or "module *" per line, the reason after the name.
file(STRINGS ${OMISSIONS} omissionLines REGEX "^[^#]")
set(omitted "")
foreach(line IN LISTS omissionLines)
    if(line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)")
        string(TOLOWER "${CMAKE_MATCH_1}" module)
        list(APPEND omitted "${module}:${CMAKE_MATCH_2}")
    endif()
endforeach()

# The names of a mingw-w64 import library, undecorated as an import by name
# spells them: __imp__name@8 -> name, __imp_@name@4 -> name, __imp__?x -> ?x.
function(windows_names library out)
    execute_process(COMMAND ${NM} ${library} OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} ${library} failed")
    endif()
    string(REGEX MATCHALL " I __imp_[^\n]+" imports "${symbols}")
    set(names "")
    foreach(symbol IN LISTS imports)
        # One character of decoration: REGEX REPLACE with ^ would strip them all.
        string(REGEX REPLACE "^ I __imp_" "" name "${symbol}")
        string(REGEX MATCH "^[_@]?(.*)$" ignored "${name}")
        set(name "${CMAKE_MATCH_1}")
        if(NOT name MATCHES "^\\?")
            string(REGEX REPLACE "@[0-9]+$" "" name "${name}")
        endif()
        list(APPEND names "${name}")
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

function(check_binary DLL)
    get_filename_component(dllName ${DLL} NAME)
    execute_process(COMMAND ${READOBJ} --coff-imports ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${READOBJ} --coff-imports ${DLL} failed")
    endif()
    string(REPLACE ";" "\\;" dump "${dump}")
    string(REPLACE "\n" ";" lines "${dump}")
    set(module "")
    set(modules "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*Name: (.+)$")
            string(TOLOWER "${CMAKE_MATCH_1}" module)
            list(APPEND modules ${module})
            set(imports_${module} "")
        elseif(line MATCHES "^[ \t]*Symbol: ([^ ]+)")
            list(APPEND imports_${module} "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(NOT modules)
        message(FATAL_ERROR "no imports found in ${dllName}")
    endif()

    set(lacking "")
    foreach(module IN LISTS modules)
        if(module IN_LIST forbidden)
            list(JOIN imports_${module} ", " names)
            message(SEND_ERROR "${dllName} imports from ${module}, which Windows does not carry: ${names}")
            continue()
        endif()
        if(module IN_LIST own_modules OR "${module}:*" IN_LIST omitted)
            continue()
        endif()
        # A module without a list: each of its imports must be named as omitted.
        set(windowsNames "")
        set(source "no list")
        if(list_of_${module} AND EXISTS "${LIBS}/${list_of_${module}}")
            windows_names(${LIBS}/${list_of_${module}} windowsNames)
            set(source ${list_of_${module}})
        endif()
        foreach(name IN LISTS imports_${module})
            if(name IN_LIST windowsNames)
                continue()
            elseif("${module}:${name}" IN_LIST omitted)
                list(APPEND lacking "${module}!${name}")
            else()
                message(SEND_ERROR "${dllName} imports ${name} from ${module}, which mingw-w64's list of Windows' ${module} (${source}) lacks")
            endif()
        endforeach()
        list(LENGTH imports_${module} count)
        message(STATUS "${dllName}: ${count} imports from ${module} checked against ${source}")
    endforeach()
    message(STATUS "${dllName}: known omissions it uses: ${lacking}")
endfunction()

string(REPLACE "|" ";" BINARIES "${BINARIES}")
if(NOT BINARIES)
    message(FATAL_ERROR "no binaries given")
endif()
foreach(binary IN LISTS BINARIES)
    check_binary(${binary})
endforeach()
