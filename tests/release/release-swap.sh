#!/bin/sh
# scripts/release.sh puts its packages into dist/ all or nothing: a release
# that fails at a late step (CPack failing for the second ABI, a move that
# fails during the swap) leaves dist/ exactly as it was, and one that
# succeeds replaces the packages it made and keeps every other file.
#
# The builds and CPack are stand-ins on PATH (a release's real builds are
# tested by the package tests): `cmake` writes the list of packages a build
# makes, `cpack` writes a small file in place of each zip, and fails for the
# ABI named in FAIL_CPACK_ABI; `mv` fails when it is asked to move a path
# that matches the pattern FAIL_MV_FROM into one that matches FAIL_MV_TO. Everything else of release.sh runs as it is.
#
#   release-swap.sh SOURCE_ROOT SCRATCH MSVC_TOOLCHAIN
set -eu
source_root=$1 scratch=$2 toolchain=$3
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch/shims"
real_mv=$(command -v mv)

cat >"$scratch/shims/cmake" <<'EOF'
#!/bin/sh
# A build: `cmake -S ROOT -B FOLDER ...` makes FOLDER with its package list;
# `cmake --build FOLDER` does nothing. Anything else (the MSVC toolchain's
# own set-up, say) is refused, so that no real folder is changed.
case "$1" in
    -S)
        [ "$2" = "$SHIM_SOURCE_ROOT" ] && [ "$3" = -B ] || { echo "cmake shim: unexpected $*" >&2; exit 1; }
        case "$4" in "$SHIM_RELEASE_BUILD"/*) ;; *) echo "cmake shim: unexpected folder $4" >&2; exit 1 ;; esac
        mkdir -p "$4"
        case "$4" in
            */msvc) printf 'Library\nTools\n' >"$4/vkt-packages.txt" ;;
            *) printf 'Library\n' >"$4/vkt-packages.txt" ;;
        esac ;;
    --build)
        case "$2" in "$SHIM_RELEASE_BUILD"/*) ;; *) echo "cmake shim: unexpected folder $2" >&2; exit 1 ;; esac ;;
    *) echo "cmake shim: unexpected $*" >&2; exit 1 ;;
esac
EOF
cat >"$scratch/shims/cpack" <<'EOF'
#!/bin/sh
# cpack -D VKT_PACKAGE=NAME -B FOLDER, run in the ABI's build folder.
abi=$(basename "$(pwd)")
[ "$abi" != "${FAIL_CPACK_ABI:-}" ] || { echo "cpack shim: failing for $abi" >&2; exit 1; }
[ "$1" = -D ] && [ "$3" = -B ] || { echo "cpack shim: unexpected $*" >&2; exit 1; }
case "$2" in
    VKT_PACKAGE=Library) name="VKTUtil-1.0.0-$abi-x86.zip" ;;
    VKT_PACKAGE=Tools) name="VKTUtil-tools-1.0.0-$abi-x86.zip" ;;
    *) echo "cpack shim: unexpected $2" >&2; exit 1 ;;
esac
mkdir -p "$4"
echo "new $name" >"$4/$name"
EOF
cat >"$scratch/shims/mv" <<EOF
#!/bin/sh
# mv, failing when the last argument matches the pattern FAIL_MV_TO and the
# one before it FAIL_MV_FROM (any, if unset).
for last; do before=\${current:-}; current=\$last; done
if [ -n "\${FAIL_MV_TO:-}" ]; then
    case "\$last" in \$FAIL_MV_TO)
        case "\$before" in \${FAIL_MV_FROM:-*}) echo "mv shim: refusing to move \$before into \$last" >&2; exit 1 ;; esac ;;
    esac
fi
exec "$real_mv" "\$@"
EOF
chmod +x "$scratch/shims/cmake" "$scratch/shims/cpack" "$scratch/shims/mv"

# listing FOLDER: each file with its bytes' hash, and each folder.
listing() {
    (cd "$1" && find . -mindepth 1 | sort | while read -r entry; do
        if [ -f "$entry" ]; then echo "$entry $(sha256sum <"$entry" | cut -c1-64)"; else echo "$entry/"; fi
    done)
}

# run CASE EXPECTED_EXIT [VARIABLE=VALUE...]: one release into a dist/ that
# holds an earlier release of both ABIs and a file of someone else's.
run() {
    name=$1 expected=$2
    shift 2
    work="$scratch/$name"
    dist="$work/dist"
    mkdir -p "$dist"
    for old in VKTUtil-1.0.0-gcc-x86.zip VKTUtil-1.0.0-msvc-x86.zip VKTUtil-tools-1.0.0-msvc-x86.zip; do
        echo "old $old" >"$dist/$old"
    done
    echo "kept" >"$dist/notes.txt"
    listing "$dist" >"$work/before"
    status=0
    env PATH="$scratch/shims:$PATH" SHIM_SOURCE_ROOT="$source_root" SHIM_RELEASE_BUILD="$work/build" \
        VKT_RELEASE_BUILD="$work/build" VKT_RELEASE_DIST="$dist" VKT_MSVC_TOOLCHAIN="$toolchain" \
        VKT_ABIS="gcc msvc" SOURCE_DATE_EPOCH=1700000000 "$@" \
        bash "$source_root/scripts/release.sh" >"$work/release.log" 2>&1 || status=$?
    if [ "$expected" = 0 ] && [ "$status" -ne 0 ]; then
        fail "$name: release.sh exited $status: $(tail -5 "$work/release.log")"
    elif [ "$expected" != 0 ] && [ "$status" -eq 0 ]; then
        fail "$name: release.sh succeeded where it had to fail: $(tail -5 "$work/release.log")"
    fi
    leftovers=$(cd "$work" && ls -d dist.* 2>/dev/null || true)
    [ -z "$leftovers" ] || fail "$name: left beside dist/: $leftovers"
    listing "$dist" >"$work/after"
}

# Failing cases: dist/ is byte for byte as it was, and the message says why.
unchanged() {
    diff -u "$work/before" "$work/after" >&2 || fail "$1: dist/ changed"
    grep -q "$2" "$work/release.log" || fail "$1: release.log does not say '$2': $(tail -3 "$work/release.log")"
}

run cpack-fails-for-the-second-abi 1 FAIL_CPACK_ABI=msvc
unchanged cpack-fails-for-the-second-abi "CPack failed for the Library package of the msvc build"

run swap-into-place-fails 1 "FAIL_MV_FROM=*/dist.next.*" "FAIL_MV_TO=$scratch/swap-into-place-fails/dist"
unchanged swap-into-place-fails "could not move .* into place"

# The second of the finished packages cannot be moved to where it goes.
run second-package-move-fails 1 "FAIL_MV_FROM=*/made/VKTUtil-1.0.0-msvc-x86.zip" "FAIL_MV_TO=*"
unchanged second-package-move-fails "could not move VKTUtil-1.0.0-msvc-x86.zip into"

# The release that succeeds: its three packages replace the old ones, the
# other file stays.
run succeeds 0
cat >"$work/expected" <<EOF
./VKTUtil-1.0.0-gcc-x86.zip $(echo "new VKTUtil-1.0.0-gcc-x86.zip" | sha256sum | cut -c1-64)
./VKTUtil-1.0.0-msvc-x86.zip $(echo "new VKTUtil-1.0.0-msvc-x86.zip" | sha256sum | cut -c1-64)
./VKTUtil-tools-1.0.0-msvc-x86.zip $(echo "new VKTUtil-tools-1.0.0-msvc-x86.zip" | sha256sum | cut -c1-64)
./notes.txt $(echo "kept" | sha256sum | cut -c1-64)
EOF
diff -u "$work/expected" "$work/after" >&2 || fail "succeeds: dist/ does not hold the new packages and the kept file"

[ "$failures" -eq 0 ] || exit 1
echo "dist/ changes all or nothing"
