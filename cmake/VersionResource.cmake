# The version resource of every DLL and EXE we ship. Windows Installer compares
# a file's FileVersion with the installed copy's to decide whether to replace
# it; a file without one counts as unversioned and an upgrade may keep the old
# copy. Everything comes from project(VERSION), the one place that spells it.
#
#   vkt_version_resource(target "File description")
#
# also registers the target as shipped: the tests of what ships (version
# strings, hardening) read the list from the target vkt_shipped_binaries.

set(VKT_PRODUCT_NAME "VKTUtil")
set(VKT_COMPANY_NAME "Kestrova")
# Fixed text, not the build date, so that two builds give the same bytes.
set(VKT_LEGAL_COPYRIGHT "Copyright (C) 2026 Kestrova")
set(VKT_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
string(REPLACE "." "," VKT_RC_VERSION_COMMAS "${VKT_FILE_VERSION}")

add_custom_target(vkt_shipped_binaries)

function(vkt_version_resource target description)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
        set(VKT_RC_FILE_TYPE 2)
        set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
        set(prefix ${CMAKE_SHARED_LIBRARY_PREFIX})
    elseif(type STREQUAL "EXECUTABLE")
        set(VKT_RC_FILE_TYPE 1)
        set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
        set(prefix "")
    else()
        message(FATAL_ERROR "vkt_version_resource: ${target} is neither a DLL nor an EXE")
    endif()
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    get_target_property(targetPrefix ${target} PREFIX)
    if(NOT targetPrefix STREQUAL "targetPrefix-NOTFOUND")
        set(prefix "${targetPrefix}")
    endif()
    set(VKT_RC_INTERNAL_NAME "${prefix}${name}")
    set(VKT_RC_FILE_NAME "${prefix}${name}${suffix}")
    set(VKT_RC_DESCRIPTION "${description}")

    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.version.rc)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionResource.rc.in ${rc} @ONLY)
    # An object library of its own, so that the target's compiler options
    # (warnings, sanitizers) never reach the resource compiler.
    add_library(${target}_version_resource OBJECT ${rc})
    target_link_libraries(${target} PRIVATE ${target}_version_resource)
    # A DLL's image header gets the version too (/version, --major-image-version).
    # Not an EXE's: CMake would name it vktview.exe-1.0 beside a link.
    if(VKT_RC_FILE_TYPE EQUAL 2)
        set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
    endif()

    add_dependencies(vkt_shipped_binaries ${target})
    set_property(TARGET vkt_shipped_binaries APPEND PROPERTY VKT_TARGETS ${target})
    set_property(TARGET vkt_shipped_binaries APPEND PROPERTY VKT_FILES "$<TARGET_FILE:${target}>")
    set_property(TARGET vkt_shipped_binaries APPEND PROPERTY VKT_DESCRIPTIONS
                 "${VKT_RC_FILE_NAME}=${description}")
endfunction()
