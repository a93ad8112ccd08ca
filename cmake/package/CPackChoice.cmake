# Read by cpack after CPackConfig.cmake (CPACK_PROJECT_CONFIG_FILE): which
# package one cpack run makes. Each archive holds one top-level folder named
# as the archive, and CPack names that folder after CPACK_PACKAGE_FILE_NAME
# for every component of a run alike, so each package is a run of its own:
#
#   cpack                          the library package
#   cpack -D VKT_PACKAGE=Tools     the tools package (when the build has it)
list(FIND CPACK_VKT_PACKAGES Tools tools_packaged)
if(NOT DEFINED VKT_PACKAGE OR VKT_PACKAGE STREQUAL "Library")
    set(CPACK_COMPONENTS_ALL Library)
elseif(VKT_PACKAGE STREQUAL "Tools" AND NOT tools_packaged EQUAL -1)
    set(CPACK_COMPONENTS_ALL Tools)
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_ARCHIVE_TOOLS_FILE_NAME}")
else()
    message(FATAL_ERROR "VKT_PACKAGE is '${VKT_PACKAGE}': this build makes the packages ${CPACK_VKT_PACKAGES}")
endif()
