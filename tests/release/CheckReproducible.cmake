cmake_minimum_required(VERSION 3.24)
# Checks on each shipped binary what makes two builds of one commit give the
# same bytes (scripts/reproducible-check.sh builds twice and compares; this is
# the quick check of every test run):
#   cmake -DREADOBJ=llvm-readobj -DABI=msvc|gcc -DFILES="a.dll|b.exe" -DFOLDERS="src|build|toolchain"
#         -P CheckReproducible.cmake
# - no path of the source, build or toolchain folder in the binary (nor, in the
#   MSVC ABI, in its PDB, whose hash is the GUID in the binary's debug directory);
# - no link time stamp: 0 from GCC's linker, a hash of the image from lld-link
#   (/Brepro, which adds a Repro entry to the debug directory).

string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" FOLDERS "${FOLDERS}")
if(NOT FILES OR NOT FOLDERS)
    message(FATAL_ERROR "FILES and FOLDERS are both needed")
endif()

# One regular expression matching any folder, spelt with / or \.
set(patterns "")
foreach(folder IN LISTS FOLDERS)
    string(REGEX REPLACE "([.+])" "\\\\\\1" escaped "${folder}")
    string(REPLACE "/" "[/\\\\]" escaped "${escaped}")
    list(APPEND patterns "${escaped}")
endforeach()
list(JOIN patterns "|" anyFolder)

function(expect_no_folder_path file)
    file(STRINGS ${file} hits REGEX "${anyFolder}")
    get_filename_component(name ${file} NAME)
    foreach(hit IN LISTS hits)
        message(SEND_ERROR "${name} holds a path of the build machine: ${hit}")
    endforeach()
endfunction()

foreach(path IN LISTS FILES)
    get_filename_component(file ${path} NAME)
    expect_no_folder_path(${path})
    execute_process(COMMAND ${READOBJ} --file-headers --coff-debug-directory ${path}
                    OUTPUT_VARIABLE dump RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${READOBJ} could not read ${path}")
    endif()
    if(ABI STREQUAL "msvc")
        string(FIND "${dump}" "Type: Repro (0x10)" at)
        if(at EQUAL -1)
            message(SEND_ERROR "${file}: no Repro entry in the debug directory: linked without /Brepro")
        endif()
        get_filename_component(folder ${path} DIRECTORY)
        get_filename_component(stem ${path} NAME_WE)
        if(EXISTS ${folder}/${stem}.pdb)
            expect_no_folder_path(${folder}/${stem}.pdb)
        else()
            message(SEND_ERROR "${file}: no ${stem}.pdb beside it")
        endif()
    else()
        if(NOT dump MATCHES "\n  TimeDateStamp: [^\n]*\\(0x0\\)")
            message(SEND_ERROR "${file}: the image header carries a link time stamp")
        endif()
    endif()
endforeach()
list(LENGTH FILES count)
message(STATUS "${count} binaries hold no path of ${FOLDERS} and no link time stamp")
