# The compiler environment of a Visual Studio user, as a consumer of the MSVC
# package brings it: a stand-in made of clang-cl and lld-link (Debian's),
# Wine's C runtime headers, libc++ and the import libraries of the toolchain
# folder (VKT_MSVC_TOOLCHAIN), and the small start-up library of this folder
# (Startup.cpp, built into lib/ first) in place of the CRT's own. It knows
# nothing of the VKTUtil project: the consumer test copies this folder out of
# the source tree and builds against the package with it alone.
#
# Layout of this folder once set up: Toolchain.cmake, include/ (the
# declarations Wine's headers lack, force-included), lib/vkt-test-startup.lib.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)

if(NOT VKT_MSVC_TOOLCHAIN AND DEFINED ENV{VKT_MSVC_TOOLCHAIN})
    set(VKT_MSVC_TOOLCHAIN $ENV{VKT_MSVC_TOOLCHAIN})
endif()
if(NOT EXISTS "${VKT_MSVC_TOOLCHAIN}/bin/clang-cl" OR NOT EXISTS "${VKT_MSVC_TOOLCHAIN}/libcxx/lib/libc++.lib")
    message(FATAL_ERROR "VKT_MSVC_TOOLCHAIN must name a set-up MSVC toolchain folder (clang-cl, libc++)")
endif()
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VKT_MSVC_TOOLCHAIN)
# The compiler checks must not need the start-up library, which is built
# with this same file.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(compiler_root ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_C_COMPILER ${VKT_MSVC_TOOLCHAIN}/bin/clang-cl)
set(CMAKE_CXX_COMPILER ${VKT_MSVC_TOOLCHAIN}/bin/clang-cl)
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_LINKER /usr/bin/lld-link-16)
set(CMAKE_AR /usr/bin/llvm-lib-16)
set(CMAKE_RC_COMPILER /usr/bin/llvm-rc-16)
set(CMAKE_MT /usr/bin/llvm-mt-16)

set(wine_include /usr/include/wine/wine)
# Wine's i386 winnt.h defines these, which clang knows as builtins.
set(flags "--target=i686-pc-windows-msvc /EHsc /utf-8 /Zc:threadSafeInit- -DWINE_UNICODE_NATIVE -DNOMINMAX")
foreach(name _InterlockedAnd64 _InterlockedOr64 _InterlockedXor64 _InterlockedExchange64
             _InterlockedExchangeAdd64 _InterlockedIncrement64 _InterlockedDecrement64
             _InterlockedCompareExchange64 _InterlockedExchangePointer _InterlockedCompareExchangePointer)
    string(APPEND flags " -D${name}=wine_${name}")
endforeach()
string(APPEND flags " /clang:-isystem${VKT_MSVC_TOOLCHAIN}/libcxx/include/c++/v1")
string(APPEND flags " -imsvc ${compiler_root}/include -imsvc ${wine_include}/msvcrt -imsvc ${wine_include}/windows")
string(APPEND flags " /FI${compiler_root}/include/UcrtDeclarations.h")
set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_CXX_FLAGS_INIT "${flags}")

set(link_flags "/nodefaultlib /machine:x86 /libpath:${VKT_MSVC_TOOLCHAIN}/lib /libpath:${VKT_MSVC_TOOLCHAIN}/libcxx/lib")
string(APPEND link_flags " /libpath:${compiler_root}/lib /dynamicbase /nxcompat")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link_flags}")

# What Visual Studio links by default: the start-up, the C++ library, the
# C runtime's import library, Windows'. Nothing of the Visual C++
# redistributable, as a program linked with the static runtime (/MT) needs
# none: the consumer runs on a clean Windows too (Wine's ucrtbase exports
# what the static vcruntime would give it).
set(runtime_libraries "libc++.lib ucrtbase.lib kernel32.lib ntdll.lib user32.lib")
if(EXISTS ${compiler_root}/lib/vkt-test-startup.lib)
    set(runtime_libraries "vkt-test-startup.lib ${runtime_libraries}")
endif()
set(CMAKE_C_STANDARD_LIBRARIES "${runtime_libraries}" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "${runtime_libraries}" CACHE STRING "" FORCE)
