# Cross-compiles for 32-bit Windows in MSVC's ABI: clang-cl and lld-link from
# Debian's clang-16/lld-16, Wine's C runtime headers, libc++ built once by
# scripts/msvc-toolchain.sh, and the C runtime start-up of runtime/msvc/. The
# binaries need nothing beyond Windows 10: the C runtime is ucrtbase.dll, and
# what the Visual C++ redistributable (vcruntime140, msvcp140) would add is
# runtime/msvc's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)

if(NOT VKT_MSVC_TOOLCHAIN AND DEFINED ENV{VKT_MSVC_TOOLCHAIN})
    set(VKT_MSVC_TOOLCHAIN $ENV{VKT_MSVC_TOOLCHAIN})
endif()
if(NOT VKT_MSVC_TOOLCHAIN OR NOT EXISTS ${VKT_MSVC_TOOLCHAIN}/bin/clang-cl)
    message(FATAL_ERROR "VKT_MSVC_TOOLCHAIN must name the folder that scripts/msvc-toolchain.sh set up")
endif()
if(NOT VKT_MSVC_WITHOUT_LIBCXX AND NOT EXISTS ${VKT_MSVC_TOOLCHAIN}/libcxx/.built)
    message(FATAL_ERROR "${VKT_MSVC_TOOLCHAIN} holds no finished libc++ build: run scripts/msvc-toolchain.sh on it")
endif()
# try_compile projects see the same toolchain.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VKT_MSVC_TOOLCHAIN VKT_MSVC_WITHOUT_LIBCXX)
set(VKT_ABI msvc)
# No start-up code exists until the project builds its own: checks compile only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_C_COMPILER ${VKT_MSVC_TOOLCHAIN}/bin/clang-cl)
set(CMAKE_CXX_COMPILER ${VKT_MSVC_TOOLCHAIN}/bin/clang-cl)
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_LINKER ${CMAKE_CURRENT_LIST_DIR}/lld-link-relative)
set(CMAKE_AR /usr/bin/llvm-lib-16)
set(CMAKE_RC_COMPILER /usr/bin/llvm-rc-16)
set(CMAKE_MT /usr/bin/llvm-mt-16)

get_filename_component(VKT_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(wine_include /usr/include/wine/wine)

# Wine's i386 winnt.h defines these as functions, and clang knows them as
# builtins: the headers' copies are renamed out of the way.
set(clashing_builtins _InterlockedAnd64 _InterlockedOr64 _InterlockedXor64 _InterlockedExchange64
    _InterlockedExchangeAdd64 _InterlockedIncrement64 _InterlockedDecrement64 _InterlockedCompareExchange64
    _InterlockedExchangePointer _InterlockedCompareExchangePointer)
# USE_COMPILER_EXCEPTIONS: Wine's <excpt.h> then gives __try/__except code the
# compiler's GetExceptionCode, as the Windows SDK does.
set(flags "--target=i686-pc-windows-msvc /EHsc /utf-8 /Zc:threadSafeInit- -DWINE_UNICODE_NATIVE -DUSE_COMPILER_EXCEPTIONS")
foreach(name ${clashing_builtins})
    string(APPEND flags " -D${name}=vkt_wine_${name}")
endforeach()
if(NOT VKT_MSVC_WITHOUT_LIBCXX)
    string(APPEND flags " /clang:-isystem${VKT_MSVC_TOOLCHAIN}/libcxx/include/c++/v1")
endif()
string(APPEND flags " -imsvc ${VKT_SOURCE_ROOT}/runtime/msvc/include -imsvc ${wine_include}/msvcrt -imsvc ${wine_include}/windows")
string(APPEND flags " /FI${VKT_SOURCE_ROOT}/runtime/msvc/UcrtDeclarations.h")
# Every object, libc++'s included, carries Control Flow Guard's checks and
# tables (/guard:cf; runtime/msvc/ provides the check the loader replaces).
# /GS, clang-cl's default, stays on.
string(APPEND flags " /guard:cf")
# Reproducible objects: no time stamps (/Brepro), and no path of the toolchain
# folder, which libc++'s headers and sources sit under and which each clone
# builds for itself. The project maps its own folders (cmake/Reproducible.cmake).
# No compiler path, command line or compilation folder in the debug
# information either (the objects' own names: cmake/clang-cl-relative). The
# command-line switch goes to the compiler proper (-Xclang): the driver would
# call it unused, an error under /WX, in a build without debug information.
string(APPEND flags " /Brepro /clang:-ffile-prefix-map=${VKT_MSVC_TOOLCHAIN}=/vktutil/toolchain")
string(APPEND flags " -Xclang -gno-codeview-command-line /clang:-fdebug-compilation-dir=.")
set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_CXX_FLAGS_INIT "${flags}")
# The shipping configuration inlines as GCC's -O2 does: CMake's default for
# RelWithDebInfo has /Ob1, which inlines only what is marked inline and left
# the tools' readers a third slower than the GCC-ABI build. CMake appends its
# default to any _INIT set here, so the flags are set in a rules override,
# which CMake reads after its own platform files.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/msvc-flag-overrides.cmake)

# No MSVC library exists here: every library is named, the start-up included
# (runtime/msvc, linked by the project), and import libraries come from the
# toolchain folder.
set(link_flags "/nodefaultlib /machine:x86 /libpath:${VKT_MSVC_TOOLCHAIN}/lib")
# Hardening, said out loud rather than left to the linker's defaults: ASLR,
# DEP, SafeSEH (refused at link time if an object lacks its table) and CFG.
string(APPEND link_flags " /dynamicbase /nxcompat /safeseh /guard:cf")
# Reproducible images: the header's time stamp is a hash of the image
# (/Brepro), the debug directory names the PDB by its file name alone, and
# the paths lld writes into the PDB, whose hash is the GUID in the debug
# directory, are relative ones read against a fixed folder (see
# cmake/lld-link-relative).
string(APPEND link_flags " /Brepro /pdbaltpath:%_PDB% /pdbsourcepath:/vktutil/build")
if(NOT VKT_MSVC_WITHOUT_LIBCXX)
    string(APPEND link_flags " /libpath:${VKT_MSVC_TOOLCHAIN}/libcxx/lib")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link_flags}")
# No import library of the redistributable: a clean Windows has no
# vcruntime140.dll or msvcp140.dll, so what its code takes from them comes
# from ucrtbase.dll (memcpy, _CxxThrowException, __CxxFrameHandler3, ...) or
# from runtime/msvc (__std_terminate, __uncaught_exceptions, the
# __ExceptionPtr* functions). A binary that stands for a caller built with the
# redistributable names vcruntime140.lib itself.
set(runtime_libraries "ucrtbase.lib kernel32.lib ntdll.lib user32.lib")
if(NOT VKT_MSVC_WITHOUT_LIBCXX)
    set(runtime_libraries "libc++.lib ${runtime_libraries}")
endif()
set(CMAKE_C_STANDARD_LIBRARIES "${runtime_libraries}" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "${runtime_libraries}" CACHE STRING "" FORCE)

set(CMAKE_FIND_ROOT_PATH ${VKT_MSVC_TOOLCHAIN})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
