# Header-only libraries from the host's /usr/include. Adding /usr/include
# itself to a cross build would pull the host's C library headers in, so a
# build-tree folder holds only a link to the library's own header folder.
function(vkt_header_only_library target header folder)
    find_path(${target}_ROOT ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(include ${CMAKE_BINARY_DIR}/third_party/${target}/include)
    file(MAKE_DIRECTORY ${include})
    if(NOT EXISTS ${include}/${folder})
        file(CREATE_LINK ${${target}_ROOT}/${folder} ${include}/${folder} SYMBOLIC)
    endif()
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${include})
endfunction()

vkt_header_only_library(nlohmann_json_headers nlohmann/json.hpp nlohmann)

# GoogleTest from the distribution's sources, built with the cross compiler.
if(VKT_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    if(VKT_ABI STREQUAL "msvc")
        # Wine's headers have no pthread.h; GoogleTest then uses Win32 threads.
        set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    endif()
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
