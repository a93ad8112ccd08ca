#!/usr/bin/env bash
# Builds the shipping configuration of one commit twice, from two clones at
# different paths (each with its own build folder and, in the MSVC ABI, its own
# toolchain folder with its own libc++), and compares what ships byte for byte:
# VKTUtil.dll and its import library, the other shipped binaries and the PDBs.
# Prints the SHA-256 of each file; exits 1 when any differs.
#
# Usage: bash scripts/reproducible-check.sh [COMMIT]   (default HEAD)
# VKT_ABIS chooses the ABIs (both by default); VKT_REPRO_KEEP=1 keeps the
# scratch folder (its path is printed) to look into a difference.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

commit=$(git -C "$VKT_ROOT" rev-parse --verify "${1:-HEAD}^{commit}") || {
    echo "reproducible-check: ${1:-HEAD} is not a commit" >&2
    exit 2
}
vkt_install_missing
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vkt-repro.XXXXXX")
if [ "${VKT_REPRO_KEEP:-0}" = 1 ]; then
    trap 'echo "reproducible-check: kept $scratch"' EXIT
else
    trap 'rm -rf "$scratch"' EXIT
fi
# The file times of the commit, for anything that stamps a date.
SOURCE_DATE_EPOCH=$(git -C "$VKT_ROOT" log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH

# The two clones differ in the length and the names of their paths.
clones=("$scratch/a/VKTUtil" "$scratch/second-build/deeper/VKTUtil")
for clone in "${clones[@]}"; do
    git clone --quiet --no-hardlinks "$VKT_ROOT" "$clone"
    git -C "$clone" -c advice.detachedHead=false checkout --quiet "$commit"
done
echo "== commit $commit, built in ${clones[0]} and ${clones[1]}"

# What a release ships of one build folder, relative to it.
shipped_files() {
    (cd "$1" && ls bin/*.dll bin/*.exe bin/*.pdb lib/VKTUtil.lib lib/libVKTUtil.dll.a lib/VKTUtil.dll.a 2>/dev/null | sort)
}

differ=()
for abi in $VKT_ABIS; do
    for clone in "${clones[@]}"; do
        folder="$clone/build-shipping-$abi"
        echo "== $abi ABI: building $folder"
        if [ "$abi" = msvc ]; then
            # Each clone builds its own toolchain folder; the source archive of
            # libc++, when this checkout has it, is copied in to save the fetch.
            toolchain="$folder/toolchain"
            downloaded="$(vkt_msvc_toolchain)/sources/download"
            if ls "$downloaded"/llvm-toolchain-16_*.orig.tar.xz >/dev/null 2>&1; then
                mkdir -p "$toolchain/sources/download"
                cp "$downloaded"/llvm-toolchain-16_* "$toolchain/sources/download/"
            fi
        fi
        (
            cd "$clone"
            VKT_ROOT="$clone"
            VKT_MSVC_TOOLCHAIN="$folder/toolchain"
            vkt_select_toolchain "$abi"
            cmake -S "$clone" -B "$folder" "${vkt_toolchain[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DVKT_RUNTIME_CHECKS=OFF -DVKT_BUILD_TESTS=OFF -DVKT_NSIS_EXAMPLE=OFF >"$folder.configure.log" 2>&1 ||
                { cat "$folder.configure.log" >&2; exit 1; }
            cmake --build "$folder" -j"$(nproc)" --target vkt_shipped_binaries >"$folder.build.log" 2>&1 ||
                { tail -40 "$folder.build.log" >&2; exit 1; }
        ) || { echo "reproducible-check: the $abi build in $folder failed" >&2; exit 2; }
    done
    first="${clones[0]}/build-shipping-$abi"
    second="${clones[1]}/build-shipping-$abi"
    # The import library is half of what the check is for: its absence fails.
    case $'\n'"$(shipped_files "$first")" in
        *$'\n'lib/*) ;;
        *)
            echo "reproducible-check: the $abi build made no import library of VKTUtil.dll" >&2
            differ+=("$abi: no import library")
            ;;
    esac
    if [ "$(shipped_files "$first")" != "$(shipped_files "$second")" ]; then
        echo "reproducible-check: the two $abi builds made different files" >&2
        differ+=("$abi: file list")
    fi
    echo "== $abi ABI: SHA-256 of what ships"
    while read -r file; do
        sum=$(sha256sum "$first/$file" | cut -d' ' -f1)
        if cmp -s "$first/$file" "$second/$file"; then
            echo "$sum  $file  identical"
        else
            echo "$sum  $file  DIFFERS: $(sha256sum "$second/$file" | cut -d' ' -f1) in the second build"
            differ+=("$abi: $file")
        fi
    done < <(shipped_files "$first")
done

if [ ${#differ[@]} -gt 0 ]; then
    echo "Not reproducible: ${differ[*]}" >&2
    exit 1
fi
echo "Reproducible: both builds of $commit gave the same bytes in: $VKT_ABIS"
