cmake_minimum_required(VERSION 3.24)
# Holds each shipped binary to what a Windows security review checks, read
# from the PE with llvm-readobj:
#   cmake -DREADOBJ=llvm-readobj [-DPDBUTIL=llvm-pdbutil] -DABI=msvc|gcc -DFILES="a.dll|b.exe"
#         -P CheckHardening.cmake
# Both ABIs: ASLR (DYNAMIC_BASE), DEP (NX_COMPAT), no section both writable and
# executable, no shared writable section, a version resource. The MSVC ABI
# also: a SafeSEH table, the /GS cookie and Control Flow Guard in the load
# configuration, and a debug directory naming the PDB beside the binary by its
# file name alone, with that PDB's GUID and age. The GCC toolchain gives none of those; they are named as not
# expected.

function(readobj file out)
    execute_process(COMMAND ${READOBJ} --file-headers --coff-load-config --sections --coff-debug-directory
                            --coff-resources ${file}
                    OUTPUT_VARIABLE dump RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${READOBJ} could not read ${file}")
    endif()
    set(${out} "${dump}" PARENT_SCOPE)
endfunction()

# The number after "Name: " in the dump (hexadecimal or decimal), 0 if absent.
function(field dump name out)
    set(value 0)
    if(dump MATCHES "\n[ \t]*${name}: (0x[0-9A-Fa-f]+|[0-9]+)")
        math(EXPR value "${CMAKE_MATCH_1}")
    endif()
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# expect(file "what is wrong" condition...): the condition as if() reads it.
function(expect file what)
    if(NOT (${ARGN}))
        message(SEND_ERROR "${file}: ${what}")
    endif()
endfunction()

string(REPLACE "|" ";" FILES "${FILES}")
if(NOT FILES)
    message(FATAL_ERROR "no shipped binaries given")
endif()
foreach(path IN LISTS FILES)
    get_filename_component(file ${path} NAME)
    readobj(${path} dump)
    string(FIND "${dump}" "IMAGE_DLL_CHARACTERISTICS_DYNAMIC_BASE" at)
    expect(${file} "no ASLR (DYNAMIC_BASE)" NOT at EQUAL -1)
    string(FIND "${dump}" "IMAGE_DLL_CHARACTERISTICS_NX_COMPAT" at)
    expect(${file} "no DEP (NX_COMPAT)" NOT at EQUAL -1)
    string(FIND "${dump}" "Type: VERSIONINFO (ID 16)" at)
    expect(${file} "no version resource" NOT at EQUAL -1)

    # Each section's name and flags: "Name: .text (...)" up to the next one.
    string(REGEX MATCHALL "Section {[^}]*}" sections "${dump}")
    foreach(section IN LISTS sections)
        string(REGEX MATCH "Name: ([^ \n]*)" ignored "${section}")
        set(name ${CMAKE_MATCH_1})
        string(FIND "${section}" "IMAGE_SCN_MEM_WRITE" writable)
        string(FIND "${section}" "IMAGE_SCN_MEM_EXECUTE" executable)
        string(FIND "${section}" "IMAGE_SCN_MEM_SHARED" shared)
        expect(${file} "section ${name} is writable and executable" writable EQUAL -1 OR executable EQUAL -1)
        expect(${file} "section ${name} is shared and writable" writable EQUAL -1 OR shared EQUAL -1)
    endforeach()
    list(LENGTH sections count)
    expect(${file} "llvm-readobj listed ${count} sections" count GREATER 2)

    if(ABI STREQUAL "msvc")
        field("${dump}" "SecurityCookie" cookie)
        field("${dump}" "SEHandlerTable" sehTable)
        field("${dump}" "SEHandlerCount" sehCount)
        field("${dump}" "GuardCFCheckFunction" guardCheck)
        field("${dump}" "GuardCFFunctionTable" guardTable)
        field("${dump}" "GuardCFFunctionCount" guardCount)
        set(guardFlags 0)
        if(dump MATCHES "GuardFlags \\[ \\((0x[0-9A-Fa-f]+)\\)")
            math(EXPR guardFlags "${CMAKE_MATCH_1}")
        endif()
        expect(${file} "no /GS cookie in the load configuration" cookie)
        expect(${file} "no SafeSEH table in the load configuration" sehTable AND sehCount)
        string(FIND "${dump}" "IMAGE_DLL_CHARACTERISTICS_GUARD_CF" at)
        expect(${file} "not marked for Control Flow Guard (GUARD_CF)" NOT at EQUAL -1)
        expect(${file} "no CFG check-function pointer in the load configuration" guardCheck)
        expect(${file} "no CFG function table in the load configuration" guardTable AND guardCount)
        # CF_INSTRUMENTED (0x100) and CF_FUNCTION_TABLE_PRESENT (0x400).
        math(EXPR instrumented "${guardFlags} & 0x500")
        expect(${file} "CFG flags ${guardFlags} lack INSTRUMENTED or FUNCTION_TABLE_PRESENT" instrumented EQUAL 1280)

        # The PDB by its file name alone, and the one beside the binary.
        get_filename_component(stem ${path} NAME_WE)
        get_filename_component(folder ${path} DIRECTORY)
        if(dump MATCHES "PDBFileName: ([^\n]*)")
            set(pdbName "${CMAKE_MATCH_1}")
        else()
            set(pdbName "")
        endif()
        expect(${file} "debug directory names the PDB as \"${pdbName}\"" pdbName STREQUAL "${stem}.pdb")
        expect(${file} "no ${stem}.pdb beside it" EXISTS "${folder}/${stem}.pdb")
        # ... and that PDB is the one the binary was linked with: its GUID and
        # age are those of the debug directory (a stale PDB symbolises nothing).
        if(EXISTS "${folder}/${stem}.pdb" AND dump MATCHES "PDBGUID: \\(([0-9A-F ]+)\\)")
            string(REPLACE " " "" b "${CMAKE_MATCH_1}")
            # The GUID's first three fields are stored little-endian.
            set(guid "")
            foreach(at 6 4 2 0 - 10 8 - 14 12 - 16 18 - 20 22 24 26 28 30)
                if(at STREQUAL "-")
                    string(APPEND guid "-")
                else()
                    string(SUBSTRING "${b}" ${at} 2 byte)
                    string(APPEND guid "${byte}")
                endif()
            endforeach()
            field("${dump}" "PDBAge" age)
            execute_process(COMMAND ${PDBUTIL} dump --summary "${folder}/${stem}.pdb"
                            OUTPUT_VARIABLE summary RESULT_VARIABLE status)
            string(FIND "${summary}" "GUID: {${guid}}" guidAt)
            string(FIND "${summary}" "Age: ${age}\n" ageAt)
            expect(${file} "${stem}.pdb is not the PDB it was linked with (GUID ${guid}, age ${age})"
                   status EQUAL 0 AND NOT guidAt EQUAL -1 AND NOT ageAt EQUAL -1)
        endif()
        math(EXPR guardFlags "${guardFlags}" OUTPUT_FORMAT HEXADECIMAL)
        message(STATUS "${file}: ASLR, DEP, SafeSEH (${sehCount} handlers), /GS cookie, CFG (${guardCount} targets, flags ${guardFlags}), PDB ${pdbName}, version resource")
    else()
        message(STATUS "${file}: ASLR, DEP, version resource; not expected from mingw-w64: SafeSEH, the /GS cookie and CFG in a load configuration, a PDB")
    endif()
endforeach()
