# Included into the consumer's project (CMAKE_PROJECT_INCLUDE) when it is built
# with this repository's clang-cl toolchain: MSVC's own CRT start-up is not on
# this machine, so the consumer's programs link ours from runtime/msvc, as the
# project's own programs do.
# Its load configuration is C.
enable_language(C)
add_subdirectory(${VKT_SOURCE_ROOT}/runtime/msvc ${CMAKE_BINARY_DIR}/vkt-msvc-runtime)
link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:vkt_msvc_exe_runtime>")
