# Read by CMake after its MSVC platform files (see i686-pc-windows-msvc.cmake):
# the shipping configuration inlines with /Ob2.
foreach(language C CXX)
    set(CMAKE_${language}_FLAGS_RELWITHDEBINFO_INIT "/Zi /O2 /Ob2 /DNDEBUG")
endforeach()
