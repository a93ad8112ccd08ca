# CPack's pre-build script: runs once CPack has installed each component into
# its staging folder and before it zips them. Signs every PE image staged
# there (scripts/sign.sh, only when a certificate is given: the compiler's
# runtime DLLs are loaded into the installer with ours and are signed too),
# then writes SHA256SUMS of every file, so that the checksums are those of the
# signed bytes. A failure here stops CPack before any archive is written.
file(GLOB stages LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
if(NOT stages)
    message(FATAL_ERROR "Package: nothing staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()

# vkt_is_pe_image(FILE RESULT): whether FILE starts as a PE image does, with
# "MZ" and, at the offset the DOS header gives, "PE\0\0". Read from the bytes,
# not the name, so that no binary escapes signing by what it is called.
function(vkt_is_pe_image file result)
    set(${result} FALSE PARENT_SCOPE)
    file(SIZE "${file}" size)
    if(size LESS 64)
        return()
    endif()
    file(READ "${file}" dos_header LIMIT 64 HEX)
    if(NOT dos_header MATCHES "^4d5a")
        return()
    endif()
    # e_lfanew: the little-endian 32-bit offset at 0x3C.
    string(SUBSTRING "${dos_header}" 120 8 offset_bytes)
    string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" offset_hex "${offset_bytes}")
    math(EXPR offset "0x${offset_hex}")
    math(EXPR end "${offset} + 4")
    if(end GREATER size)
        return()
    endif()
    file(READ "${file}" signature OFFSET ${offset} LIMIT 4 HEX)
    if(signature STREQUAL "50450000")
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()

foreach(stage ${stages})
    if(NOT IS_DIRECTORY "${stage}")
        continue()
    endif()
    file(GLOB_RECURSE files RELATIVE "${stage}" "${stage}/*")
    list(REMOVE_ITEM files SHA256SUMS)
    list(SORT files)

    # The split debug information in the unsigned folders is PE-shaped, but
    # never loaded, and the DLL's .gnu_debuglink holds the CRC of its bytes:
    # a signature would break the link.
    set(images "")
    foreach(file ${files})
        set(unsigned_folder FALSE)
        foreach(folder ${CPACK_VKT_UNSIGNED_FOLDERS})
            if(file MATCHES "^${folder}/")
                set(unsigned_folder TRUE)
            endif()
        endforeach()
        if(NOT unsigned_folder)
            vkt_is_pe_image("${stage}/${file}" is_image)
            if(is_image)
                list(APPEND images "${stage}/${file}")
            endif()
        endif()
    endforeach()
    # sign.sh leaves the files as they are when no certificate is given.
    if(images)
        execute_process(COMMAND bash "${CPACK_VKT_SIGN_SCRIPT}" ${images} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "Package: signing failed in ${stage}")
        endif()
    endif()

    set(sums "")
    foreach(file ${files})
        file(SHA256 "${stage}/${file}" hash)
        string(APPEND sums "${hash}  ${file}\n")
    endforeach()
    file(WRITE "${stage}/SHA256SUMS" "${sums}")
endforeach()
