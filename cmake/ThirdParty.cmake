# nlohmann/json is header-only. Adding /usr/include itself to a cross build
# would pull the host's C library headers in, so a build-tree folder holds
# only a link to the nlohmann headers.
find_path(VKT_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VKT_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${VKT_THIRD_PARTY_INCLUDE})
if(NOT EXISTS ${VKT_THIRD_PARTY_INCLUDE}/nlohmann)
    file(CREATE_LINK ${VKT_NLOHMANN_DIR}/nlohmann ${VKT_THIRD_PARTY_INCLUDE}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json_headers INTERFACE)
target_include_directories(nlohmann_json_headers SYSTEM INTERFACE ${VKT_THIRD_PARTY_INCLUDE})

# GoogleTest from the distribution's sources, built with the cross compiler.
if(VKT_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
