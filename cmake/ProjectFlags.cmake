# Warning and checking flags for the project's own targets (not GoogleTest).
option(VKT_RUNTIME_CHECKS "Build with the UB trap and the C++ library's assertions" ON)

function(vkt_project_flags target)
    target_compile_features(${target} PRIVATE cxx_std_17)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /utf-8)
        if(VKT_RUNTIME_CHECKS)
            # Two checks are left out. clang 16's object-size check traps on
            # every std::unique_ptr in libc++'s MSVC layout. And MSVC's x86 ABI
            # keeps 8-byte types (double, long long, objects holding them) on
            # a 4-byte-aligned stack without realigning it, so the alignment
            # check would trap on such locals, where the ABI allows them.
            target_compile_options(${target} PRIVATE
                -fsanitize=undefined -fsanitize-trap=undefined -fno-sanitize=object-size,alignment)
            target_compile_definitions(${target} PRIVATE _LIBCPP_ENABLE_ASSERTIONS=1)
        endif()
    else()
        # Win32 promises a callee only a 4-byte-aligned stack; installers built
        # with other compilers call on such a stack. Without this GCC assumes
        # 16 bytes at every entry and places 8-byte values misaligned.
        target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -mincoming-stack-boundary=2)
        # libstdc++ is linked into each binary so that it need not ship. libgcc
        # stays shared (see RuntimeDlls.cmake): exceptions cross our DLLs.
        target_link_options(${target} PRIVATE -static-libstdc++)
        if(VKT_RUNTIME_CHECKS)
            target_compile_options(${target} PRIVATE
                -fsanitize=undefined -fsanitize-undefined-trap-on-error)
            target_compile_definitions(${target} PRIVATE _GLIBCXX_ASSERTIONS)
        endif()
    endif()
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
endfunction()
