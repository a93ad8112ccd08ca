#!/bin/sh
# Makes this build's packages with CPack, signed as release.sh does, and
# checks what they hold: one top-level folder named as the zip, exactly the
# files that ship, no stand-in, every PE image signed, symbols that match the
# DLLs, exported CMake targets that name nothing of this build, the NSIS
# header's fixed ABI, the notices, and SHA256SUMS of the signed bytes. The
# zips stay in SCRATCH/cpack for the package-alone test.
#
#   package.sh ABI BUILD_FOLDER SCRATCH [MAKENSIS]
set -eu
abi=$1 build=$2 scratch=$3 makensis=${4:-}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
config=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" | tr '[:upper:]' '[:lower:]')
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
# Signed as a release is, with a throw-away CA.
source_root=$(cd "$(dirname "$0")/../.." && pwd)
sh "$source_root/tests/package/make-certificates.sh" "$scratch/certs"
# One cpack run per package, as release.sh makes them.
while read -r package; do
    (cd "$build" && VKT_SIGN_CERT="$scratch/certs/signer.pem" VKT_SIGN_KEY="$scratch/certs/signer.key" \
        cpack -D VKT_PACKAGE="$package" -B "$scratch/cpack") >>"$scratch/cpack.log" 2>&1 || {
        cat "$scratch/cpack.log" >&2
        exit 1
    }
done <"$build/vkt-packages.txt"

# unpack ZIP FOLDER: the zip holds one folder named as itself, unpacked into
# FOLDER; prints that folder's path.
unpack() {
    name=$(basename "$1" .zip)
    mkdir "$2"
    unzip -q "$1" -d "$2"
    tops=$(ls -A "$2")
    [ "$tops" = "$name" ] || { echo "FAIL: $1 does not unpack into one folder $name: $(echo $tops)" >&2; return 1; }
    echo "$2/$name"
}
library_zip="$scratch/cpack/VKTUtil-$version-$abi-x86.zip"
[ -f "$library_zip" ] || { echo "FAIL: no $library_zip" >&2; ls "$scratch/cpack" >&2; exit 1; }
lib=$(unpack "$library_zip" "$scratch/library") || exit 1

# holds_exactly FOLDER FILE...: FOLDER holds exactly these files, and its
# SHA256SUMS names every other one with its right hash.
holds_exactly() {
    folder=$1
    shift
    printf '%s\n' "$@" | sort >"$scratch/expected"
    (cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$scratch/actual"
    diff -u "$scratch/expected" "$scratch/actual" >&2 || fail "$folder does not hold the expected files"
    (cd "$folder" && sha256sum --quiet -c SHA256SUMS) >&2 || fail "$folder/SHA256SUMS does not match its files"
    sed 's/^[0-9a-f]\{64\}  //' "$folder/SHA256SUMS" | sort >"$scratch/summed"
    grep -vx SHA256SUMS "$scratch/actual" | diff -u - "$scratch/summed" >&2 ||
        fail "$folder/SHA256SUMS does not name every other file once"
}

common="NOTICES.txt README.txt SHA256SUMS bin/VKTUtil.dll include/VKTUtil.h
nsis/VKTUtil.nsh nsis/ExampleSetup.nsi nsis/SingleFileSetup.nsi
inno/VKTUtil.iss inno/ExampleSetup.iss inno/kpxconfig.xml inno/whitelist.xml
msi/VKTUtilMsiActions.dll msi/VKTUtilReport.wxi msi/ExampleProduct.wxs msi/Readme.txt
consumer/CMakeLists.txt consumer/main.cpp templates/kpxconfig.xml templates/whitelist.xml
lib/cmake/VKTUtil/VKTUtilConfig.cmake lib/cmake/VKTUtil/VKTUtilConfigVersion.cmake
lib/cmake/VKTUtil/VKTUtilTargets.cmake lib/cmake/VKTUtil/VKTUtilTargets-$config.cmake"
ours="bin/VKTUtil.dll msi/VKTUtilMsiActions.dll"
if [ "$abi" = msvc ]; then
    # The symbol-server folder is the PDB's own GUID and age, as the PDB
    # itself reports them (not as the DLL's record, which the install read).
    pdbs=""
    for name in VKTUtil VKTUtilMsiActions; do
        summary=$(llvm-pdbutil-16 dump --summary "$build/bin/$name.pdb")
        guid=$(printf '%s\n' "$summary" | sed -n 's/^ *GUID: {\(.*\)}$/\1/p' | tr -d '-')
        age=$(printf '%s\n' "$summary" | sed -n 's/^ *Age: \([0-9]*\)$/\1/p')
        pdb="symbols/$name.pdb/$guid$(printf '%X' "$age")/$name.pdb"
        pdbs="$pdbs $pdb"
        [ ! -f "$lib/$pdb" ] || cmp -s "$lib/$pdb" "$build/bin/$name.pdb" || fail "$pdb is not the build's PDB"
    done
    holds_exactly "$lib" $common lib/VKTUtil.lib $pdbs
    notices="libc++ (Apache-2.0 WITH LLVM-exception)|LLVM Exceptions to the Apache 2.0 License"
else
    holds_exactly "$lib" $common lib/libVKTUtil.dll.a bin/libgcc_s_dw2-1.dll bin/libwinpthread-1.dll \
        lib/libgcc_s.a lib/libwinpthread.dll.a symbols/VKTUtil.dll.debug symbols/VKTUtilMsiActions.dll.debug
    for dll in $ours; do
        name=$(basename "$dll")
        sections=$(i686-w64-mingw32-objdump -h "$lib/$dll")
        printf '%s\n' "$sections" | grep -q '\.gnu_debuglink' || fail "$dll has no .gnu_debuglink"
        ! printf '%s\n' "$sections" | grep -q '\.debug_info' || fail "$dll still holds its debug information"
        i686-w64-mingw32-objdump -h "$lib/symbols/$name.debug" | grep -q '\.debug_info' ||
            fail "$name.debug holds no debug information"
        # With an output file named, objcopy leaves the DLL (and its signature) as it is.
        i686-w64-mingw32-objcopy --dump-section .gnu_debuglink="$scratch/debuglink" "$lib/$dll" \
            "$scratch/discarded.dll"
        grep -q "$name.debug" "$scratch/debuglink" || fail ".gnu_debuglink of $dll does not name $name.debug"
        # The link holds the CRC-32 of the debug file's bytes, which a debugger checks
        # (the name, its NUL, padding to four bytes, then the CRC).
        python3 -c 'import sys, zlib; link = open(sys.argv[1], "rb").read(); at = (link.index(0) + 4) & ~3
sys.exit(int.from_bytes(link[at:at + 4], "little") != zlib.crc32(open(sys.argv[2], "rb").read()))' \
            "$scratch/debuglink" "$lib/symbols/$name.debug" ||
            fail "the CRC in .gnu_debuglink of $dll is not that of symbols/$name.debug"
    done
    notices="gcc-runtime (GPL-3.0-or-later WITH GCC-exception-3.1)|GCC RUNTIME LIBRARY EXCEPTION|winpthreads|GNU GENERAL PUBLIC LICENSE"
fi

# The exported targets name nothing of this build: every item of a link
# interface is a VKTUtil:: target the package defines or a file inside the
# package, and none is a generator expression, which could hide a target
# (the start-up code of this build once reached consumers so). No path of
# the build machine appears either.
python3 - "$lib/lib/cmake/VKTUtil" "$build" "$source_root" >&2 <<'PY' ||
import pathlib, re, sys
folder, build, source = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
problems = []
texts = {path.name: path.read_text() for path in folder.glob("*.cmake")}
defined = set(re.findall(r"add_library\((VKTUtil::\w+) ", "\n".join(texts.values())))
for name, text in texts.items():
    for machine in (build, source):
        if machine in text:
            problems.append(f"{name} names {machine}")
    if not name.startswith("VKTUtilTargets"):
        continue
    for prop, value in re.findall(r"(INTERFACE_LINK_LIBRARIES|IMPORTED_LINK_\w+)\s+\"([^\"]*)\"", text):
        for item in filter(None, value.split(";")):
            if "$<" in item:
                problems.append(f"{name}: {prop} holds a generator expression: {item}")
            elif item.startswith("VKTUtil::"):
                if item not in defined:
                    problems.append(f"{name}: {prop} names {item}, which the package does not define")
            elif not item.startswith("${_IMPORT_PREFIX}/"):
                problems.append(f"{name}: {prop} names {item}, outside VKTUtil:: and the package")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
PY
    fail "the exported CMake targets name what a consumer does not have (above)"

# Every PE image shipped is signed, the compiler's runtime DLLs included (and
# the checksums above are of the signed bytes); only the split debug
# information is not, as the DLL's .gnu_debuglink holds the CRC of its bytes.
signed_by_ca() {
    osslsigncode verify -CAfile "$scratch/certs/ca.pem" -in "$1" >"$scratch/verify.log" 2>&1 ||
        fail "$1 is not signed by the test CA: $(tail -3 "$scratch/verify.log")"
}
all_signed() {
    sh "$source_root/tests/package/pe-images.sh" "$1" >"$scratch/images"
    grep -q '^bin/' "$scratch/images" || fail "no PE image found in $1/bin"
    while read -r image; do
        case "$image" in
            symbols/*) ;;
            *) signed_by_ca "$1/$image" ;;
        esac
    done <"$scratch/images"
}
all_signed "$lib"
for dll in $ours; do
    grep -qx "$dll" "$scratch/images" || fail "$dll is not among the PE images found"
done

# Each component named, with its licence text.
printf '%s\n' "$notices" | tr '|' '\n' | while read -r text; do
    grep -qF "$text" "$lib/NOTICES.txt" || echo "$text"
done >"$scratch/missing-notices"
[ ! -s "$scratch/missing-notices" ] || fail "NOTICES.txt lacks: $(cat "$scratch/missing-notices")"
grep -qi "nlohmann" "$lib/NOTICES.txt" && fail "NOTICES.txt of the library names nlohmann/json, which is not in VKTUtil.dll"

# The nsh's ABI is fixed: a script that names none builds, one that names the
# other ABI stops makensis.
if [ -n "$makensis" ]; then
    other=gcc
    [ "$abi" = gcc ] && other=msvc
    printf 'Unicode true\n!include "%s"\nOutFile "%s"\nSection\n!insertmacro VKTUtil_wpPageInit "Welcome"\nSectionEnd\n' \
        "$lib/nsis/VKTUtil.nsh" "$scratch/nsh.exe" >"$scratch/nsh.nsi"
    "$makensis" -V1 "$scratch/nsh.nsi" >"$scratch/makensis.log" 2>&1 ||
        fail "a script including the packaged VKTUtil.nsh does not build: $(cat "$scratch/makensis.log")"
    if "$makensis" -V1 -DVKTUTIL_ABI=$other "$scratch/nsh.nsi" >"$scratch/makensis.log" 2>&1; then
        fail "the $abi package's VKTUtil.nsh accepted VKTUTIL_ABI=$other"
    fi
fi

tools_zip="$scratch/cpack/VKTUtil-tools-$version-$abi-x86.zip"
if [ -f "$tools_zip" ]; then
    tools=$(unpack "$tools_zip" "$scratch/tools") || exit 1
    tool=bin/vktview.exe
    holds_exactly "$tools" NOTICES.txt README.txt SHA256SUMS "$tool"
    all_signed "$tools"
    grep -q "nlohmann-json (MIT)" "$tools/NOTICES.txt" || fail "the tools' NOTICES.txt lacks nlohmann/json"
fi

# Each README says which files the signing reached.
for readme in "$lib/README.txt" ${tools:+"$tools/README.txt"}; do
    grep -q "Signed with Authenticode (SHA-256) by the release" "$readme" ||
        fail "$readme does not say it is signed: $(grep -A3 '^Signature\|Signature$' "$readme")"
done

# A signing failure in CPack's staging step fails CPack and writes no archive.
if (cd "$build" && VKT_SIGN_CERT="$scratch/certs/signer.pem" VKT_SIGN_KEY="$scratch/certs/other.key" \
    cpack -B "$scratch/refused") >"$scratch/refused.log" 2>&1; then
    fail "CPack succeeded with a key that is not the certificate's"
fi
[ -z "$(find "$scratch/refused" -maxdepth 1 -name '*.zip')" ] || fail "CPack wrote a package although signing failed"

# Never the stand-ins, in any package, under any case.
found=$(cd "$scratch" && find library tools \( -iname 'VktSDKWrapper*' -o -iname 'KPXBridge*' \) -print 2>/dev/null || true)
[ -z "$found" ] || fail "a package ships a stand-in: $found"

[ "$failures" -eq 0 ] || exit 1
echo "The $abi packages hold what ships"
