# What ships and how, included last from the top CMakeLists: install rules in
# two components, the CMake package a consumer finds, and the CPack ZIP
# archives, one per component, built from those same rules.
#
#   Library  bin/VKTUtil.dll (GCC: and its two runtime DLLs), include/, lib/
#            with the import library and the CMake package, nsis/, symbols/,
#            NOTICES.txt, README.txt, SHA256SUMS
#   Tools    the support desk's reader of logs and run folders, NOTICES.txt,
#            README.txt, SHA256SUMS
#
# The stand-ins VktSDKWrapper.dll and KPXBridge.dll never ship: under the
# maker's names they would replace the maker's own DLLs. CPack's pre-build
# script (PackageFinish.cmake) signs every PE image in the staging tree and
# writes SHA256SUMS there, so the checksums cover the signed bytes.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VKT_PACKAGE_ROOT ${CMAKE_CURRENT_LIST_DIR}/package)
set(VKT_PACKAGE_STAGE ${CMAKE_BINARY_DIR}/package)
set(VKT_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VKTUtil)
include(${CMAKE_CURRENT_LIST_DIR}/Notices.cmake)

# The library. mingw-w64's linkers find -lVKTUtil as libVKTUtil.dll.a, the
# name GCC-ABI import libraries go by.
if(NOT VKT_ABI STREQUAL "msvc")
    set_target_properties(VKTUtil PROPERTIES IMPORT_PREFIX lib)
endif()
install(TARGETS VKTUtil EXPORT VKTUtilTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Library
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Library
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/VKTUtil.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT Library)
# RuntimeDlls.cmake has copied the compiler's DLLs into the binary folder.
foreach(dll ${VKT_RUNTIME_DLLS})
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll} DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT Library)
endforeach()

install(EXPORT VKTUtilTargets NAMESPACE VKTUtil:: DESTINATION ${VKT_CMAKE_PACKAGE_DIR}
        COMPONENT Library)
configure_package_config_file(${VKT_PACKAGE_ROOT}/VKTUtilConfig.cmake.in
                              ${VKT_PACKAGE_STAGE}/VKTUtilConfig.cmake
                              INSTALL_DESTINATION ${VKT_CMAKE_PACKAGE_DIR})
# A 2.x library changes the exported interface; any 1.y serves a 1.0 consumer.
write_basic_package_version_file(${VKT_PACKAGE_STAGE}/VKTUtilConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${VKT_PACKAGE_STAGE}/VKTUtilConfig.cmake ${VKT_PACKAGE_STAGE}/VKTUtilConfigVersion.cmake
        DESTINATION ${VKT_CMAKE_PACKAGE_DIR} COMPONENT Library)

# VKTUtil.nsh as the example installers use it, with this package's ABI fixed
# in front of it; the build makes it (cmake/Exports.cmake).
install(FILES ${VKT_PACKAGE_NSIS_INCLUDE} DESTINATION nsis COMPONENT Library)

# Symbols: the PDB in the symbol-server layout (MSVC ABI), or the DWARF split
# off into a file the DLL names by .gnu_debuglink (GCC ABI).
if(VKT_ABI STREQUAL "msvc")
    find_program(VKT_READOBJ NAMES llvm-readobj-16 llvm-readobj REQUIRED)
    install(CODE "set(VKT_SYMBOLS_ABI msvc)
                  set(VKT_READOBJ \"${VKT_READOBJ}\")
                  set(VKT_SYMBOLS_PDB \"$<TARGET_PDB_FILE:VKTUtil>\")
                  include(\"${CMAKE_CURRENT_LIST_DIR}/PackageSymbols.cmake\")"
            COMPONENT Library)
else()
    find_program(VKT_OBJCOPY NAMES i686-w64-mingw32-objcopy REQUIRED)
    install(CODE "set(VKT_SYMBOLS_ABI gcc)
                  set(VKT_OBJCOPY \"${VKT_OBJCOPY}\")
                  include(\"${CMAKE_CURRENT_LIST_DIR}/PackageSymbols.cmake\")"
            COMPONENT Library)
endif()

# The support desk's program: vktview reads logs and run folders and needs
# neither the SDK nor the library, nor (linked statically in GCC's ABI) a
# runtime DLL of the compiler.
if(TARGET vktview)
    set(VKT_TOOLS_TARGET vktview)
endif()
# One tools package is enough: by default the MSVC-ABI build makes it.
if(VKT_ABI STREQUAL "msvc" AND VKT_TOOLS_TARGET)
    set(tools_default ON)
else()
    set(tools_default OFF)
endif()
option(VKT_PACKAGE_TOOLS "Package the support desk's tools" ${tools_default})
set(VKT_PACKAGE_COMPONENTS Library)
if(VKT_PACKAGE_TOOLS)
    if(NOT VKT_TOOLS_TARGET)
        message(FATAL_ERROR "VKT_PACKAGE_TOOLS is ON but vktview is not built")
    endif()
    list(APPEND VKT_PACKAGE_COMPONENTS Tools)
    # Its README, NOTICES.txt and SHA256SUMS have the library's names: a plain
    # `cmake --install` installs the library alone, `--component Tools` these.
    install(TARGETS ${VKT_TOOLS_TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools
            EXCLUDE_FROM_ALL)
endif()

# The notices and the README of each package.
vkt_write_notices(Library ${VKT_PACKAGE_STAGE}/Library/NOTICES.txt)
set(VKT_PACKAGE_VERSION ${PROJECT_VERSION})
if(VKT_ABI STREQUAL "msvc")
    set(VKT_PACKAGE_ABI_TEXT "MSVC's C++ ABI (clang-cl and libc++)")
    set(VKT_PACKAGE_IMPLIB VKTUtil.lib)
    set(VKT_PACKAGE_RUNTIME_FILES "")
    set(VKT_PACKAGE_SYMBOLS "symbols/VKTUtil.pdb/<GUID><age>/VKTUtil.pdb\n    the PDB, in a symbol server's layout: add symbols/ to the symbol path")
else()
    set(VKT_PACKAGE_ABI_TEXT "GCC's C++ ABI (mingw-w64)")
    set(VKT_PACKAGE_IMPLIB libVKTUtil.dll.a)
    set(VKT_PACKAGE_RUNTIME_FILES
        "\nbin/libgcc_s_dw2-1.dll\n    GCC's unwinder, shared: an exception of the SDK unwinds through it\nbin/libwinpthread-1.dll\n    imported by libgcc_s_dw2-1.dll")
    set(VKT_PACKAGE_SYMBOLS "symbols/VKTUtil.dll.debug\n    the DWARF debug information of VKTUtil.dll, named by its .gnu_debuglink")
endif()
configure_file(${VKT_PACKAGE_ROOT}/README-library.txt.in ${VKT_PACKAGE_STAGE}/Library/README.txt @ONLY)
# SHA256SUMS is installed as a placeholder: CPack lists a component's files
# when it installs them, before its pre-build script fills this one in.
install(FILES ${VKT_PACKAGE_STAGE}/Library/NOTICES.txt ${VKT_PACKAGE_STAGE}/Library/README.txt
        DESTINATION . COMPONENT Library)
install(FILES ${VKT_PACKAGE_ROOT}/SHA256SUMS.in DESTINATION . RENAME SHA256SUMS COMPONENT Library)
if(VKT_PACKAGE_TOOLS)
    vkt_write_notices(Tools ${VKT_PACKAGE_STAGE}/Tools/NOTICES.txt)
    set(VKT_TOOLS_EXE ${VKT_TOOLS_TARGET}.exe)
    configure_file(${VKT_PACKAGE_ROOT}/README-tools.txt.in ${VKT_PACKAGE_STAGE}/Tools/README.txt @ONLY)
    install(FILES ${VKT_PACKAGE_STAGE}/Tools/NOTICES.txt ${VKT_PACKAGE_STAGE}/Tools/README.txt
            DESTINATION . COMPONENT Tools EXCLUDE_FROM_ALL)
    install(FILES ${VKT_PACKAGE_ROOT}/SHA256SUMS.in DESTINATION . RENAME SHA256SUMS COMPONENT Tools
            EXCLUDE_FROM_ALL)
endif()

# The archives: VKTUtil-<version>-<abi>-x86.zip and VKTUtil-tools-<version>-<abi>-x86.zip,
# holding the files at their top level, as the README lists them.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME VKTUtil)
set(CPACK_PACKAGE_VENDOR "VKTUtil")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VKT_PACKAGE_COMPONENTS})
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_FILE_NAME "VKTUtil-${PROJECT_VERSION}-${VKT_ABI}-x86")
set(CPACK_ARCHIVE_LIBRARY_FILE_NAME "VKTUtil-${PROJECT_VERSION}-${VKT_ABI}-x86")
set(CPACK_ARCHIVE_TOOLS_FILE_NAME "VKTUtil-tools-${PROJECT_VERSION}-${VKT_ABI}-x86")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageFinish.cmake)
# Read by PackageFinish.cmake: the folders whose PE files are not signed (the
# split debug information), and the signer.
set(CPACK_VKT_UNSIGNED_FOLDERS symbols)
set(CPACK_VKT_SIGN_SCRIPT ${CMAKE_SOURCE_DIR}/scripts/sign.sh)
include(CPack)
