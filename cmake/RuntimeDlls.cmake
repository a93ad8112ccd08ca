# Places the compiler's runtime DLLs beside the binaries, so that tests and the
# demo run from the build folder. libstdc++ is linked statically; libgcc stays
# shared on purpose: each static copy has its own DWARF unwinder, and an
# exception thrown in the SDK must unwind through VKTUtil.dll into the
# installer. The posix libgcc imports winpthread, so that one ships too.
# VKT_RUNTIME_DLLS names the compiler's DLLs that ship beside VKTUtil.dll. The
# MSVC-ABI build ships none: its one runtime DLL, ucrtbase, comes with
# Windows 10.
# VKT_RUNTIME_IMPORT_LIBRARIES gives each the name of its imported target in
# the CMake package and the compiler's import library of it, which the
# package ships for that target: "target|DLL|import library".
if(VKT_ABI STREQUAL "msvc")
    set(VKT_RUNTIME_DLLS "")
    set(VKT_RUNTIME_IMPORT_LIBRARIES "")
else()
    set(VKT_RUNTIME_DLLS libgcc_s_dw2-1.dll libwinpthread-1.dll)
    set(VKT_RUNTIME_IMPORT_LIBRARIES "GccRuntime|libgcc_s_dw2-1.dll|libgcc_s.a"
                                     "WinPthreads|libwinpthread-1.dll|libwinpthread.dll.a")
endif()

function(vkt_copy_runtime_dlls destination)
    foreach(dll ${VKT_RUNTIME_DLLS})
        execute_process(
            COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "The compiler does not know where ${dll} is")
        endif()
        file(COPY "${path}" DESTINATION "${destination}")
    endforeach()
endfunction()
