# Runs the cross-built binaries under Wine, each build with a prefix of its own.
set(VKT_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of this build")

# The DLLs of the Visual C++ 2015-2022 redistributable, which a Windows that
# never had it lacks, and which nothing we ship may need.
set(VKT_REDISTRIBUTABLE_DLLS vcruntime140 vcruntime140_1 msvcp140 msvcp140_1)

configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
# GoogleTest programs run through a runner that also reads their result and
# Wine's report of exceptions (see the comment in the script).
configure_file(${CMAKE_SOURCE_DIR}/cmake/gtest-run.in ${CMAKE_BINARY_DIR}/gtest-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
if(CMAKE_CROSSCOMPILING)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
    set(VKT_GTEST_EMULATOR ${CMAKE_BINARY_DIR}/gtest-run)
endif()
