# Warning and checking flags for the project's own targets (not GoogleTest).
option(VKT_RUNTIME_CHECKS "Build with the UB trap and libstdc++ assertions" ON)

function(vkt_project_flags target)
    target_compile_features(${target} PRIVATE cxx_std_17)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
        if(VKT_RUNTIME_CHECKS)
            target_compile_options(${target} PRIVATE
                -fsanitize=undefined -fsanitize-undefined-trap-on-error)
            target_compile_definitions(${target} PRIVATE _GLIBCXX_ASSERTIONS)
        endif()
    endif()
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
endfunction()
