# Runs the cross-built binaries under Wine, each build with a prefix of its own.
set(VKT_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of this build")

# The DLLs of the Visual C++ 2015-2022 redistributable, which a Windows that
# never had it lacks, and which nothing we ship may need.
set(VKT_REDISTRIBUTABLE_DLLS vcruntime140 vcruntime140_1 msvcp140 msvcp140_1)
# Tests that must pass on such a Windows run a second time with Wine's copies
# of those DLLs switched off: scripts/test.sh runs the tests labelled
# "without-redistributable" again with VKT_WITHOUT_REDISTRIBUTABLE=1 in the
# environment, which wine-run turns into WINEDLLOVERRIDES (inherited by the
# installers and programs a test starts). A test joins with one call,
#   vkt_also_without_redistributable(TestName...)
# and a GoogleTest program's tests with vkt_add_gtest(... ALSO_WITHOUT_REDISTRIBUTABLE
# <gtest filter>). By hand: VKT_WITHOUT_REDISTRIBUTABLE=1 ctest -L without-redistributable
set(VKT_WITHOUT_REDISTRIBUTABLE_LABEL without-redistributable)
list(JOIN VKT_REDISTRIBUTABLE_DLLS "," VKT_REDISTRIBUTABLE_OFF)
string(APPEND VKT_REDISTRIBUTABLE_OFF "=d")
function(vkt_also_without_redistributable)
    set_property(TEST ${ARGN} APPEND PROPERTY LABELS ${VKT_WITHOUT_REDISTRIBUTABLE_LABEL})
endfunction()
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
