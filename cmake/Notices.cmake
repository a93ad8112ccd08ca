# NOTICES.txt of a package: every third-party component whose code is linked
# into the binaries that package ships, with its licence text, taken from the
# files on the build machine that came with that component. A missing text
# stops the configuration: a package without its notices must not be made.

# vkt_notice(NAME LICENCE TEXT_FILE DESCRIPTION): one component of a notices list.
macro(vkt_notice name licence text description)
    list(APPEND vkt_notice_names "${name}")
    set(vkt_notice_licence_${name} "${licence}")
    set(vkt_notice_text_${name} "${text}")
    set(vkt_notice_description_${name} "${description}")
endmacro()

function(vkt_write_notices component output)
    set(vkt_notice_names "")
    if(VKT_ABI STREQUAL "msvc")
        # The toolchain folder keeps the llvm-toolchain-16 sources libc++ was built from.
        vkt_notice(libc++ "Apache-2.0 WITH LLVM-exception"
                   "${VKT_MSVC_TOOLCHAIN}/sources/tree/libcxx/LICENSE.TXT"
                   "The LLVM project's C++ standard library (LLVM 16), linked statically into each binary. libc++abi, of the same project and under the same licence, is not linked: in this ABI libc++ leaves exceptions and type information to Windows' ucrtbase.dll.")
    else()
        vkt_notice(gcc-runtime "GPL-3.0-or-later WITH GCC-exception-3.1"
                   "/usr/share/doc/gcc-mingw-w64-base/copyright"
                   "GCC 12's runtime libraries: libgcc (libgcc_s_dw2-1.dll, shipped beside the binaries) and libstdc++, linked statically into each binary. The GCC Runtime Library Exception is in the text below; the GPL-3 itself follows in the next section.")
        vkt_notice(gpl-3 "GPL-3.0" "/usr/share/common-licenses/GPL-3"
                   "The GNU General Public License version 3, to which the GCC Runtime Library Exception above is an exception.")
        vkt_notice(mingw-w64 "ZPL-2.1, MIT and public domain, per file"
                   "/usr/share/doc/mingw-w64-common/copyright"
                   "The mingw-w64 runtime: its start-up code and libmingwex, linked statically, and winpthreads (libwinpthread-1.dll, shipped beside the binaries).")
    endif()
    # nlohmann/json is header-only: it is in the tools, never in VKTUtil.dll.
    if(component STREQUAL "Tools")
        vkt_notice(nlohmann-json "MIT" "/usr/share/doc/nlohmann-json3-dev/copyright"
                   "nlohmann/json (JSON for Modern C++), header-only, compiled into the program.")
    endif()

    set(text "Third-party components in this package\n")
    string(APPEND text "=======================================\n\n")
    foreach(name ${vkt_notice_names})
        string(APPEND text "- ${name} (${vkt_notice_licence_${name}}): ${vkt_notice_description_${name}}\n")
    endforeach()
    foreach(name ${vkt_notice_names})
        set(file "${vkt_notice_text_${name}}")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "The licence text of ${name} is missing: ${file}")
        endif()
        file(READ "${file}" licence)
        string(APPEND text "\n\n${name}: ${vkt_notice_licence_${name}}\n")
        string(APPEND text "--------------------------------------------------------------------------------\n")
        string(APPEND text "${licence}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    endforeach()
    file(WRITE "${output}" "${text}")
endfunction()
