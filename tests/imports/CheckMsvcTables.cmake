cmake_minimum_required(VERSION 3.24)
# Checks the tables of an MSVC-ABI DLL against lists written by hand:
#   -DREADOBJ=llvm-readobj -DDLL=... [-DEXPORTS=list] [-DSDK_IMPORTS=list] [-DMODULES="a.dll|b.dll"]
#   [-DREQUIRED_MODULES="a.dll|b.dll"]
# EXPORTS: the DLL exports exactly the names of the list. SDK_IMPORTS: what it
# takes from VktSDKWrapper.dll is in the list. MODULES: it imports from these
# DLLs only; REQUIRED_MODULES: from each of these (compared without case).

get_filename_component(dllName ${DLL} NAME)

function(read_list file out)
    file(STRINGS ${file} names REGEX "^[^#]")
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# "a.dll|B.dll" as a list of lower-case names.
function(module_list text out)
    string(TOLOWER "${text}" text)
    string(REPLACE "|" ";" text "${text}")
    set(${out} ${text} PARENT_SCOPE)
endfunction()

# The lines llvm-readobj prints for one option and one file.
function(readobj option file out)
    execute_process(COMMAND ${READOBJ} ${option} ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${READOBJ} ${option} ${file} failed")
    endif()
    string(REPLACE ";" "\\;" dump "${dump}")
    string(REPLACE "\n" ";" lines "${dump}")
    set(${out} ${lines} PARENT_SCOPE)
endfunction()

# The names a DLL exports.
function(exported_names file out)
    readobj(--coff-exports ${file} lines)
    set(names "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*Name: (.+)$")
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# Every name of the first list must be in the second, or the message is sent.
function(each_in_list names list message)
    foreach(name IN LISTS names)
        if(NOT name IN_LIST list)
            message(SEND_ERROR "${dllName} ${message}: ${name}")
        endif()
    endforeach()
endfunction()

if(EXPORTS)
    exported_names(${DLL} exported)
    read_list(${EXPORTS} expected)
    each_in_list("${exported}" "${expected}" "exports what the list does not name")
    each_in_list("${expected}" "${exported}" "does not export")
    list(LENGTH exported count)
    message(STATUS "${dllName} exports ${count} names")
endif()

if(SDK_IMPORTS OR MODULES OR REQUIRED_MODULES)
    readobj(--coff-imports ${DLL} lines)
    set(module "")
    set(modules "")
    set(fromSdk "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*Name: (.+)$")
            string(TOLOWER "${CMAKE_MATCH_1}" module)
            list(APPEND modules "${module}")
        elseif(line MATCHES "^[ \t]*Symbol: ([^ ]+)" AND module STREQUAL "vktsdkwrapper.dll")
            list(APPEND fromSdk "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(SDK_IMPORTS)
        if(NOT fromSdk)
            message(FATAL_ERROR "no imports from VktSDKWrapper.dll found in ${dllName}")
        endif()
        read_list(${SDK_IMPORTS} allowed)
        each_in_list("${fromSdk}" "${allowed}" "imports from the SDK what its interface does not name")
    endif()
    if(MODULES)
        module_list("${MODULES}" allowedModules)
        each_in_list("${modules}" "${allowedModules}" "imports from a DLL that is not among ${allowedModules}")
        message(STATUS "${dllName} imports from: ${modules}")
    endif()
    if(REQUIRED_MODULES)
        module_list("${REQUIRED_MODULES}" requiredModules)
        each_in_list("${requiredModules}" "${modules}" "does not import by name")
    endif()
endif()
