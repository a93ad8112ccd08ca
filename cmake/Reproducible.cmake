# Two builds of one commit, from clean folders at different paths, give the
# same bytes. What the objects carry of the source and build folders (__FILE__,
# debug information) is mapped to fixed names here; the toolchain files add the
# rest of it: no time stamps, and in the MSVC ABI the toolchain folder's map and
# relative paths in what lld-link writes into the PDB.
if(MSVC)
    set(prefix_map /clang:-ffile-prefix-map=)
else()
    set(prefix_map -ffile-prefix-map=)
endif()
# The build folder comes last: GCC takes the last map that matches, clang the
# longest, and the build folder may sit inside the source folder.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${prefix_map}${CMAKE_SOURCE_DIR}=/vktutil/src>"
                    "$<$<COMPILE_LANGUAGE:C,CXX>:${prefix_map}${CMAKE_BINARY_DIR}=/vktutil/build>")

if(MSVC)
    # clang-cl compiles each source under its name relative to the source
    # folder (see the launcher for why).
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/clang-cl-relative)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/clang-cl-relative)
endif()
