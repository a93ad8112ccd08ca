# Run by `cmake --install` (and so by CPack) after a DLL of ours is installed
# (VKT_SYMBOLS_DLL, relative to the prefix, e.g. bin/VKTUtil.dll): puts its
# debug information under symbols/.
#
# msvc: the PDB at symbols/<name>.pdb/<GUID><age>/<name>.pdb, the path a
#   symbol server or a debugger's symbol path looks up. GUID and age come from
#   the installed DLL's own CodeView record, so the copy always matches the DLL.
# gcc:  the DWARF sections moved into symbols/<name>.dll.debug; the DLL keeps
#   a .gnu_debuglink naming that file (with its CRC), and shrinks to its code.
#
# Inputs: VKT_SYMBOLS_ABI, VKT_SYMBOLS_DLL, and VKT_READOBJ + VKT_SYMBOLS_PDB
# (msvc) or VKT_OBJCOPY (gcc).
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(dll "${prefix}/${VKT_SYMBOLS_DLL}")
get_filename_component(name "${dll}" NAME_WE)
if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "Symbols: ${dll} is not installed")
endif()

if(VKT_SYMBOLS_ABI STREQUAL "msvc")
    execute_process(COMMAND "${VKT_READOBJ}" --coff-debug-directory "${dll}"
                    OUTPUT_VARIABLE debug_directory RESULT_VARIABLE failed)
    # The GUID is printed as its 16 bytes in file order: Data1, Data2 and
    # Data3 are little-endian, Data4 is 8 bytes as they stand.
    if(failed OR NOT debug_directory MATCHES
       "PDBGUID: \\(([0-9A-F ]+)\\)[\r\n]+ *PDBAge: ([0-9]+)")
        message(FATAL_ERROR "Symbols: ${dll} has no CodeView record naming its PDB")
    endif()
    string(REPLACE " " ";" bytes "${CMAKE_MATCH_1}")
    math(EXPR age "${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" age "${age}")
    string(TOUPPER "${age}" age)
    list(LENGTH bytes count)
    if(NOT count EQUAL 16)
        message(FATAL_ERROR "Symbols: the PDB GUID of ${dll} is not 16 bytes: ${CMAKE_MATCH_1}")
    endif()
    set(guid "")
    foreach(index 3 2 1 0 5 4 7 6 8 9 10 11 12 13 14 15)
        list(GET bytes ${index} byte)
        string(APPEND guid "${byte}")
    endforeach()
    set(folder "${prefix}/symbols/${name}.pdb/${guid}${age}")
    message(STATUS "Installing: ${folder}/${name}.pdb")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${VKT_SYMBOLS_PDB}" "${folder}/${name}.pdb")
else()
    set(debug "${prefix}/symbols/${name}.dll.debug")
    file(MAKE_DIRECTORY "${prefix}/symbols")
    message(STATUS "Installing: ${debug}")
    foreach(step "--only-keep-debug;${dll};${debug}" "--strip-debug;${dll}"
                 "--add-gnu-debuglink=${debug};${dll}")
        execute_process(COMMAND "${VKT_OBJCOPY}" ${step} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "Symbols: ${VKT_OBJCOPY} ${step} failed")
        endif()
    endforeach()
endif()
