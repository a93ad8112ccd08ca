# What ships and how, included last from the top CMakeLists: install rules in
# two components, the CMake package a consumer finds, and the CPack ZIP
# archives, one per component, built from those same rules.
#
#   Library  bin/VKTUtil.dll (GCC: and its two runtime DLLs), include/, lib/
#            with the import libraries and the CMake package, the engines'
#            integrations (nsis/, inno/, msi/) with examples, consumer/ (a
#            CMake example), templates/ of the run-time files, symbols/,
#            NOTICES.txt, README.txt, SHA256SUMS
#   Tools    the support desk's reader of logs and run folders, NOTICES.txt,
#            README.txt, SHA256SUMS
#
# Each archive holds one folder named as the archive, so that unpacking
# several into one place overwrites nothing.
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
# The MSVC build links its start-up code into every binary (link_libraries in
# the top CMakeLists), and CMake's plain signature puts it into the link
# interface too. A consumer links its own start-up and none of this build's
# targets, so the exported interface is emptied: all of VKTUtil.dll's own
# links are private.
set_property(TARGET VKTUtil PROPERTY INTERFACE_LINK_LIBRARIES "")
install(TARGETS VKTUtil EXPORT VKTUtilTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Library
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Library
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/VKTUtil.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT Library)
# RuntimeDlls.cmake has copied the compiler's DLLs into the binary folder.
# Their import libraries ship too: the CMake package declares each DLL as an
# imported target of VKTUtil::VKTUtil, so that $<TARGET_RUNTIME_DLLS:...>
# lists them, and CMake links an imported DLL only through one.
foreach(dll ${VKT_RUNTIME_DLLS})
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll} DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT Library)
endforeach()
# The package's config file declares them (VKTUtilConfig.cmake.in).
set(VKT_PACKAGE_RUNTIME_TARGETS "")
foreach(entry ${VKT_RUNTIME_IMPORT_LIBRARIES})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 target)
    list(GET entry 1 dll)
    list(GET entry 2 import_library)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${import_library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler does not know where ${import_library}, the import library of ${dll}, is")
    endif()
    install(FILES ${path} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Library)
    string(APPEND VKT_PACKAGE_RUNTIME_TARGETS
           "    add_library(VKTUtil::${target} SHARED IMPORTED)\n"
           "    set_target_properties(VKTUtil::${target} PROPERTIES\n"
           "        IMPORTED_LOCATION \"\${PACKAGE_PREFIX_DIR}/${CMAKE_INSTALL_BINDIR}/${dll}\"\n"
           "        IMPORTED_IMPLIB \"\${PACKAGE_PREFIX_DIR}/${CMAKE_INSTALL_LIBDIR}/${import_library}\")\n"
           "    set_property(TARGET VKTUtil::VKTUtil APPEND PROPERTY INTERFACE_LINK_LIBRARIES VKTUtil::${target})\n")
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

# The example installer of each engine, ready to build beside the files of
# this package: NSIS's script next to its include; for Windows Installer the
# custom-action DLL of this ABI, the include that adds the report to a
# product, and the example product that includes it.
install(FILES ${CMAKE_SOURCE_DIR}/examples/nsis/ExampleSetup.nsi ${VKT_PACKAGE_ROOT}/nsis/SingleFileSetup.nsi
        DESTINATION nsis COMPONENT Library)
# Inno Setup's include of this ABI and its example, which finds the DLLs in
# ..\bin, as the package lays them out.
install(FILES ${VKT_INNO_INCLUDE} ${CMAKE_SOURCE_DIR}/inno/ExampleSetup.iss ${CMAKE_SOURCE_DIR}/inno/kpxconfig.xml
              ${CMAKE_SOURCE_DIR}/inno/whitelist.xml
        DESTINATION inno COMPONENT Library)
if(TARGET VKTUtilMsiActions)
    install(TARGETS VKTUtilMsiActions RUNTIME DESTINATION msi COMPONENT Library)
    install(FILES ${VKT_MSI_INCLUDE} ${VKT_MSI_SOURCE}/ExampleProduct.wxs ${VKT_MSI_SOURCE}/Readme.txt
            DESTINATION msi COMPONENT Library)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/examples/consumer/CMakeLists.txt ${CMAKE_SOURCE_DIR}/examples/consumer/main.cpp
        DESTINATION consumer COMPONENT Library)
# Starting points for the two files an installer brings, in the formats of
# our stand-ins (the maker's own formats are the maker's to document).
install(FILES ${VKT_PACKAGE_ROOT}/templates/kpxconfig.xml ${VKT_PACKAGE_ROOT}/templates/whitelist.xml
        DESTINATION templates COMPONENT Library)

# Symbols of each DLL of ours: the PDB in the symbol-server layout (MSVC
# ABI), or the DWARF split off into a file the DLL names by .gnu_debuglink
# (GCC ABI).
set(symbol_dlls "VKTUtil=${CMAKE_INSTALL_BINDIR}/VKTUtil.dll")
if(TARGET VKTUtilMsiActions)
    list(APPEND symbol_dlls "VKTUtilMsiActions=msi/VKTUtilMsiActions.dll")
endif()
if(VKT_ABI STREQUAL "msvc")
    find_program(VKT_READOBJ NAMES llvm-readobj-16 llvm-readobj REQUIRED)
else()
    find_program(VKT_OBJCOPY NAMES i686-w64-mingw32-objcopy REQUIRED)
endif()
foreach(pair ${symbol_dlls})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 target)
    list(GET pair 1 installed)
    install(CODE "set(VKT_SYMBOLS_ABI ${VKT_ABI})
                  set(VKT_SYMBOLS_DLL \"${installed}\")
                  set(VKT_READOBJ \"${VKT_READOBJ}\")
                  set(VKT_OBJCOPY \"${VKT_OBJCOPY}\")
                  set(VKT_SYMBOLS_PDB \"$<$<STREQUAL:${VKT_ABI},msvc>:$<TARGET_PDB_FILE:${target}>>\")
                  include(\"${CMAKE_CURRENT_LIST_DIR}/PackageSymbols.cmake\")"
            COMPONENT Library)
endforeach()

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
set(VKT_PACKAGE_RUNTIME_FILES "")
set(VKT_PACKAGE_RUNTIME_IMPLIBS "")
set(VKT_PACKAGE_SHIP_RUNTIME "")
set(VKT_PACKAGE_RUNTIME_DLLS_TEXT "")
set(VKT_PACKAGE_LEFT_BEHIND "")
if(VKT_ABI STREQUAL "msvc")
    set(VKT_PACKAGE_ABI_TEXT "MSVC's C++ ABI (clang-cl and libc++)")
    set(VKT_PACKAGE_ABI_ADVICE "This is the build that goes beside the maker's SDK, which is built with\nMicrosoft's compiler.")
    set(VKT_PACKAGE_IMPLIB VKTUtil.lib)
    set(VKT_PACKAGE_CLEAN_MACHINE
        " nothing else: VKTUtil.dll\nand VKTUtilMsiActions.dll import ucrtbase.dll (part of Windows 10) and\nWindows' own DLLs, nothing of the Visual C++ redistributable; the C++\nlibrary is linked in.")
    set(VKT_PACKAGE_SYMBOLS "symbols/<name>.pdb/<GUID><age>/<name>.pdb\n    the PDBs of VKTUtil.dll and VKTUtilMsiActions.dll, in a symbol server's\n    layout: add symbols/ to the debugger's symbol path")
else()
    set(VKT_PACKAGE_ABI_TEXT "GCC's C++ ABI (mingw-w64)")
    set(VKT_PACKAGE_ABI_ADVICE "The maker's SDK is built with Microsoft's compiler: beside it, use the\nmsvc package. This one serves an SDK built with mingw-w64.")
    set(VKT_PACKAGE_IMPLIB libVKTUtil.dll.a)
    set(VKT_PACKAGE_RUNTIME_FILES
        "\nbin/libgcc_s_dw2-1.dll\n    GCC's unwinder, shared: an exception of the SDK unwinds through it\nbin/libwinpthread-1.dll\n    imported by libgcc_s_dw2-1.dll")
    set(VKT_PACKAGE_RUNTIME_IMPLIBS
        "\nlib/libgcc_s.a, lib/libwinpthread.dll.a\n    the compiler's import libraries of the two runtime DLLs, for the CMake\n    package's targets VKTUtil::GccRuntime and VKTUtil::WinPthreads")
    set(VKT_PACKAGE_SHIP_RUNTIME
        "\n    libgcc_s_dw2-1.dll    this package's bin/: GCC's shared unwinder\n    libwinpthread-1.dll   this package's bin/: imported by the unwinder")
    set(VKT_PACKAGE_RUNTIME_DLLS_TEXT ", libgcc_s_dw2-1.dll and\n    libwinpthread-1.dll")
    set(VKT_PACKAGE_CLEAN_MACHINE
        " nothing else: the DLLs\nimport only Windows' own (msvcrt.dll among them) and the two runtime DLLs\nabove; the C++ library is linked in. VKTUtilMsiActions.dll has GCC's runtime\nlinked in and needs nothing beside it.")
    set(VKT_PACKAGE_LEFT_BEHIND
        "\n\nWhat stays behind (this GCC build): libgcc_s_dw2-1.dll and\nlibwinpthread-1.dll stay loaded in the process once VKTUtil.dll has used\nthem, after FreeLibrary too, so the process that loaded them cannot delete\ntheir files. A private folder in %TEMP% keeps these two files until\nsomething removes it after the process has ended (the MSI action says\n\"folder left behind\" in the MSI log). The MSVC build leaves nothing.")
    set(VKT_PACKAGE_SYMBOLS "symbols/VKTUtil.dll.debug, symbols/VKTUtilMsiActions.dll.debug\n    the DWARF debug information of each DLL, named by its .gnu_debuglink")
endif()
# PackageFinish.cmake replaces this paragraph once it has looked at the
# signatures in CPack's staging tree.
set(VKT_PACKAGE_SIGNATURE "This folder was installed by cmake --install, not by the release: its\nbinaries are not signed.")
set(CPACK_VKT_SIGNATURE_PLACEHOLDER "${VKT_PACKAGE_SIGNATURE}")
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
# each holding one folder of its own name with the files the README lists.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME VKTUtil)
set(CPACK_PACKAGE_VENDOR "VKTUtil")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VKT_PACKAGE_COMPONENTS})
# One package per cpack run (see CPackChoice.cmake): `cpack` makes the
# library's, `cpack -D VKT_PACKAGE=Tools` the tools'.
set(CPACK_VKT_PACKAGES ${VKT_PACKAGE_COMPONENTS})
set(CPACK_PROJECT_CONFIG_FILE ${VKT_PACKAGE_ROOT}/CPackChoice.cmake)
# The packages of this build, one a line, for the scripts that make them all.
list(JOIN VKT_PACKAGE_COMPONENTS "\n" packages)
file(WRITE ${CMAKE_BINARY_DIR}/vkt-packages.txt "${packages}\n")
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME "VKTUtil-${PROJECT_VERSION}-${VKT_ABI}-x86")
set(CPACK_ARCHIVE_LIBRARY_FILE_NAME "VKTUtil-${PROJECT_VERSION}-${VKT_ABI}-x86")
set(CPACK_ARCHIVE_TOOLS_FILE_NAME "VKTUtil-tools-${PROJECT_VERSION}-${VKT_ABI}-x86")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageFinish.cmake)
# Read by PackageFinish.cmake: the folders whose PE files are not signed (the
# split debug information), and the signer.
set(CPACK_VKT_UNSIGNED_FOLDERS symbols)
set(CPACK_VKT_SIGN_SCRIPT ${CMAKE_SOURCE_DIR}/scripts/sign.sh)
include(CPack)
