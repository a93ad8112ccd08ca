#!/usr/bin/env bash
# Sets up what the MSVC-ABI build needs beyond Debian's packages, once, in a
# folder of the build tree:
#   bin/clang-cl      clang in its cl driver mode
#   lib/*.lib         import libraries of the Windows and runtime DLLs, in the
#                     form lld-link accepts for SafeSEH images and with the
#                     C++-decorated names of the runtime DLLs
#   libcxx/           libc++ built as a static library from Debian's source
#                     package llvm-toolchain-16
# Usage: msvc-toolchain.sh FOLDER. A step that fails stops the script and
# leaves no stamp, so the next run does the step again.
set -euo pipefail

toolchain=${1:?usage: msvc-toolchain.sh FOLDER}
mkdir -p "$toolchain"
toolchain=$(cd "$toolchain" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The tests of this script point these elsewhere.
llvm_bin=${VKT_LLVM_BIN:-/usr/lib/llvm-16/bin}
wine_libs=${VKT_WINE_LIBS:-/usr/lib/i386-linux-gnu/wine/i386-windows}
wine_include=${VKT_WINE_INCLUDE:-/usr/include/wine/wine}

fail() {
    echo "msvc-toolchain: $*" >&2
    exit 1
}

need_file() {  # path, package that provides it
    [ -e "$1" ] || fail "$1 is missing: install the Debian package $2"
}

need_file "$llvm_bin/clang" clang-16
need_file "$llvm_bin/lld-link" lld-16
for tool in llvm-dlltool llvm-nm llvm-readobj llvm-lib llvm-undname; do
    need_file "$llvm_bin/$tool" llvm-16
done
need_file "$wine_include/msvcrt/stdio.h" libwine-dev:i386
need_file "$wine_libs/libkernel32.a" libwine-dev:i386
need_file "$wine_libs/ucrtbase.dll" "wine32:i386"
command -v apt-get >/dev/null || fail "apt-get is missing: the libc++ sources come from Debian's archive"

mkdir -p "$toolchain/bin"
ln -sfn "$llvm_bin/clang" "$toolchain/bin/clang-cl"

# Import libraries. The names and stdcall decorations come from Wine's own
# import libraries (their __imp_ symbols); the C++-decorated names, which
# those lack, from the export tables of Wine's runtime DLLs. The toolchain
# links none of the redistributable's (vcruntime140, msvcp140); a test program
# that stands for an installer built with it names its import library.
import_dlls=(kernel32 user32 advapi32 shell32 shlwapi ole32 oleaut32 ntdll xmllite dbghelp psapi version
             ucrtbase vcruntime140 msvcp140)
make_import_library() {
    local dll=$1 def="$toolchain/lib/$1.def"
    need_file "$wine_libs/lib$dll.a" libwine-dev:i386
    {
        echo "LIBRARY $dll.dll"
        echo "EXPORTS"
        "$llvm_bin/llvm-nm" "$wine_libs/lib$dll.a" 2>/dev/null |
            awk '$2 == "I" && $3 ~ /^__imp__/ { print substr($3, 8) }'
        if [ -f "$wine_libs/$dll.dll" ]; then
            "$llvm_bin/llvm-readobj" --coff-exports "$wine_libs/$dll.dll" |
                awk '$1 == "Name:" && $2 ~ /^\?/ { print $2 }'
        fi
    } | awk '!seen[$0]++' >"$def.tmp"
    mv "$def.tmp" "$def"
    "$llvm_bin/llvm-dlltool" -m i386 -k -d "$def" -l "$toolchain/lib/$dll.lib"
}
# Each step's stamp holds the recipe it was made by, so that a folder set up
# by an older recipe is brought up to date rather than taken as finished.
imports_recipe="${import_dlls[*]}"
if [ "$(cat "$toolchain/lib/.imports-done" 2>/dev/null)" != "$imports_recipe" ]; then
    mkdir -p "$toolchain/lib"
    for dll in "${import_dlls[@]}"; do make_import_library "$dll"; done
    printf '%s\n' "$imports_recipe" >"$toolchain/lib/.imports-done"
fi

# libc++ from the source package. The archive is fetched through a sources
# list and package lists of our own, so the machine's apt configuration is
# left as it was.
libcxx="$toolchain/libcxx"
# libc++ takes its compiler flags (CFG, path maps, /Brepro) from the toolchain
# file: a change there or here builds it again.
libcxx_recipe=$(cat "$root/cmake/i686-pc-windows-msvc.cmake" "${BASH_SOURCE[0]}" | sha256sum | cut -d' ' -f1)
if [ "$(cat "$libcxx/.built" 2>/dev/null)" != "$libcxx_recipe" ]; then
    sources="$toolchain/sources"
    mkdir -p "$sources/lists/partial" "$sources/cache/archives/partial" "$sources/download"
    mirror=${VKT_DEBIAN_MIRROR:-http://deb.debian.org/debian}
    printf 'deb-src %s bookworm main\ndeb-src %s bookworm-updates main\n' "$mirror" "$mirror" \
        >"$sources/sources.list"
    apt_private=(-o "Dir::Etc::SourceList=$sources/sources.list" -o Dir::Etc::SourceParts=-
                 -o "Dir::State::Lists=$sources/lists" -o "Dir::Cache=$sources/cache"
                 -o APT::Sandbox::User=root)
    if ! ls "$sources/download"/llvm-toolchain-16_*.orig.tar.xz >/dev/null 2>&1; then
        apt-get "${apt_private[@]}" update -q --error-on=any >"$sources/update.log" 2>&1 ||
            fail "could not read the source lists from $mirror (see $sources/update.log)"
        (cd "$sources/download" && apt-get "${apt_private[@]}" source --download-only llvm-toolchain-16) \
            >"$sources/download.log" 2>&1 ||
            fail "could not fetch the source package llvm-toolchain-16 (see $sources/download.log)"
    fi
    archive=$(ls "$sources/download"/llvm-toolchain-16_*.orig.tar.xz 2>/dev/null | head -1)
    [ -n "$archive" ] || fail "the source package llvm-toolchain-16 has no .orig.tar.xz"

    tree="$sources/tree"
    rm -rf "$tree" && mkdir -p "$tree"
    top=$(basename "$archive" .orig.tar.xz)
    tar -xf "$archive" -C "$tree" --strip-components=1 \
        "$top/libcxx" "$top/libcxxabi/include" "$top/runtimes" "$top/cmake" "$top/llvm/cmake" \
        "$top/llvm/utils/llvm-lit" ||
        fail "could not unpack $archive"
    [ -f "$tree/runtimes/CMakeLists.txt" ] || fail "$archive holds no runtimes/ folder"
    # Wine's headers, unlike the Windows SDK's, let the UNICODE macro DeleteFile
    # rename the member FILE_DISPOSITION_INFO::DeleteFile.
    compat="$tree/libcxx/src/filesystem/posix_compat.h"
    grep -q 'info.DeleteFile = TRUE;' "$compat" || fail "$compat is not the libc++ 16 source expected"
    sed -i 's/info.DeleteFile = TRUE;/*reinterpret_cast<BOOLEAN*>(\&info) = TRUE;/' "$compat"

    rm -rf "$libcxx.build" "$libcxx.new"
    cmake -S "$tree/runtimes" -B "$libcxx.build" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-pc-windows-msvc.cmake" \
        -DVKT_MSVC_TOOLCHAIN="$toolchain" -DVKT_MSVC_WITHOUT_LIBCXX=ON \
        -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$libcxx.new" \
        -DLLVM_ENABLE_RUNTIMES=libcxx -DLIBCXX_CXX_ABI=vcruntime \
        -DLIBCXX_ENABLE_SHARED=OFF -DLIBCXX_ENABLE_STATIC=ON -DLIBCXX_NO_VCRUNTIME=ON \
        -DLIBCXX_ENABLE_NEW_DELETE_DEFINITIONS=ON -DLIBCXX_ENABLE_FILESYSTEM=ON \
        -DLIBCXX_INCLUDE_BENCHMARKS=OFF -DLIBCXX_INCLUDE_TESTS=OFF -DLIBCXX_ENABLE_EXPERIMENTAL_LIBRARY=OFF \
        -DLIBCXX_ENABLE_ASSERTIONS=ON \
        >"$toolchain/libcxx-configure.log" 2>&1 ||
        fail "configuring libc++ failed (see $toolchain/libcxx-configure.log)"
    cmake --build "$libcxx.build" -j"$(nproc)" >"$toolchain/libcxx-build.log" 2>&1 ||
        fail "building libc++ failed (see $toolchain/libcxx-build.log)"
    cmake --install "$libcxx.build" >>"$toolchain/libcxx-build.log" 2>&1 ||
        fail "installing libc++ failed (see $toolchain/libcxx-build.log)"
    [ -f "$libcxx.new/lib/libc++.lib" ] || fail "the libc++ build made no libc++.lib"
    rm -rf "$libcxx" && mv "$libcxx.new" "$libcxx"
    printf '%s\n' "$libcxx_recipe" >"$libcxx/.built"
fi
