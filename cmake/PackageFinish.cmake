# CPack's pre-build script: runs once CPack has installed each component into
# its staging folder and before it zips them. Signs our own binaries there
# (scripts/sign.sh, only when a certificate is given), then writes SHA256SUMS
# of every file, so that the checksums are those of the signed bytes.
# A failure here stops CPack before any archive is written.
file(GLOB stages LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
if(NOT stages)
    message(FATAL_ERROR "Package: nothing staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()

foreach(stage ${stages})
    if(NOT IS_DIRECTORY "${stage}")
        continue()
    endif()
    # sign.sh leaves the files as they are when no certificate is given.
    set(ours "")
    foreach(name ${CPACK_VKT_SIGNED_FILES})
        if(EXISTS "${stage}/bin/${name}")
            list(APPEND ours "${stage}/bin/${name}")
        endif()
    endforeach()
    if(ours)
        execute_process(COMMAND bash "${CPACK_VKT_SIGN_SCRIPT}" ${ours} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "Package: signing failed in ${stage}")
        endif()
    endif()

    file(GLOB_RECURSE files RELATIVE "${stage}" "${stage}/*")
    list(REMOVE_ITEM files SHA256SUMS)
    list(SORT files)
    set(sums "")
    foreach(file ${files})
        file(SHA256 "${stage}/${file}" hash)
        string(APPEND sums "${hash}  ${file}\n")
    endforeach()
    file(WRITE "${stage}/SHA256SUMS" "${sums}")
endforeach()
