#!/usr/bin/env bash
# Builds the release: for each ABI of VKT_ABIS the shipping build (runtime
# checks off, no tests, RelWithDebInfo) from a clean folder, then CPack's ZIP
# packages, every PE image signed in CPack's staging tree when a key is given
# (scripts/sign.sh names the variables), with SHA256SUMS taken after.
# The packages are made in a folder of their own and moved into dist/ only
# once every one of them is made, so a failure leaves dist/ as it was.
#
#   bash scripts/release.sh           the packages, in dist/
#   bash scripts/release.sh --check   first the reproducibility check
#                                     (scripts/reproducible-check.sh), if present
#
# VKT_RELEASE_BUILD (build-release/) and VKT_RELEASE_DIST (dist/) move the
# build folders and the packages' destination.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() {
    echo "release.sh: $*" >&2
    exit 1
}

check=0
for arg in "$@"; do
    case "$arg" in
        --check) check=1 ;;
        *) fail "unknown argument '$arg' (usage: release.sh [--check])" ;;
    esac
done

started=$(date +%s)
vkt_install_missing
release_build=${VKT_RELEASE_BUILD:-$VKT_ROOT/build-release}
dist=${VKT_RELEASE_DIST:-$VKT_ROOT/dist}

# The signer before the builds: a key, PIN, certificate or time-stamp server
# that fails stops the release before any time is spent building for it.
signing="no key"
if bash "$VKT_ROOT/scripts/sign.sh" --wanted; then
    # CPack signs from within the build folder: files named relative to here
    # are named absolutely for it.
    for variable in VKT_SIGN_CERT VKT_SIGN_KEY VKT_SIGN_PKCS12 VKT_SIGN_PASSWORD_FILE VKT_SIGN_PIN_FILE \
        VKT_SIGN_PKCS11_MODULE VKT_SIGN_PKCS11_ENGINE; do
        case "${!variable:-/}" in
            /*) ;;
            *) export "$variable=$PWD/${!variable}" ;;
        esac
    done
    bash "$VKT_ROOT/scripts/sign.sh" --check || fail "the signing key cannot be used (see above): nothing built"
    signing="signed"
fi

for tool in cmake cpack git; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

if [ "$check" -eq 1 ]; then
    if [ -f "$VKT_ROOT/scripts/reproducible-check.sh" ]; then
        bash "$VKT_ROOT/scripts/reproducible-check.sh" || fail "the reproducibility check failed"
    else
        echo "release.sh: scripts/reproducible-check.sh is not in this tree: no reproducibility check run"
    fi
fi

# The packages' file times are the commit's, so that they do not depend on
# when the release was built.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$VKT_ROOT" log -1 --format=%ct 2>/dev/null) ||
        fail "not a git checkout: set SOURCE_DATE_EPOCH to the time of the sources"
fi
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$VKT_ROOT" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "release.sh: warning: the working tree has uncommitted changes; the packages are not the commit's"
fi

packages="$release_build/packages"
rm -rf "$packages"
mkdir -p "$packages/made"
trap 'rm -rf "$packages"' EXIT
for abi in $VKT_ABIS; do
    folder="$release_build/$abi"
    echo "== $abi ABI: shipping build in $folder"
    rm -rf "$folder"
    vkt_configure_and_build "$abi" "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVKT_RUNTIME_CHECKS=OFF -DVKT_BUILD_TESTS=OFF -DVKT_NSIS_EXAMPLE=OFF ||
        fail "the $abi build failed"
    echo "== $abi ABI: packages"
    # One cpack run per package (each archive's top-level folder is named
    # after it): the build lists them in vkt-packages.txt.
    [ -s "$folder/vkt-packages.txt" ] || fail "the $abi build lists no package (vkt-packages.txt)"
    while read -r package; do
        (cd "$folder" && cpack -D VKT_PACKAGE="$package" -B "$packages/$abi") ||
            fail "CPack failed for the $package package of the $abi build"
    done <"$folder/vkt-packages.txt"
    mv "$packages/$abi"/*.zip "$packages/made/" || fail "CPack made no package for the $abi build"
done

# All or nothing: dist/ is rebuilt beside itself as it is plus the new
# packages, then swapped in with two renames, the first undone if the second
# fails. Until the swap every change is in the copy; a failure leaves dist/
# as it was. A dist/ that is a link is swapped where it leads.
made=()
for package in "$packages/made"/*.zip; do
    made+=("$(basename "$package")")
done
mkdir -p "$dist"
dist=$(cd "$dist" && pwd -P)
next="$dist.next.$$" previous="$dist.previous.$$"
rm -rf "$next" "$previous"
trap 'rm -rf "$packages" "$next"' EXIT
cp -a "$dist" "$next" || fail "could not copy $dist to $next; $dist is as it was"
for package in "${made[@]}"; do
    [ ! -d "$next/$package" ] || fail "$dist/$package is a folder; $dist is as it was"
    mv -f "$packages/made/$package" "$next/$package" || fail "could not move $package into $next; $dist is as it was"
done
mv -T "$dist" "$previous" || fail "could not move $dist aside; it is as it was"
if ! mv -T "$next" "$dist"; then
    mv -T "$previous" "$dist" || fail "could not put $dist back: the old packages are in $previous"
    fail "could not move $next into place; $dist is as it was"
fi
rm -rf "$previous"
echo "== in $dist:"
(cd "$dist" && ls -l "${made[@]}")
echo "release.sh: done in $(($(date +%s) - started)) s"
if [ "$signing" = "signed" ]; then
    echo "Signed packages in $dist: ${made[*]}"
else
    echo "UNSIGNED packages in $dist: ${made[*]} (no key: name a token with VKT_SIGN_PKCS11_MODULE, VKT_SIGN_PKCS11_KEY and VKT_SIGN_PIN_FILE, or a test key with VKT_SIGN_CERT and VKT_SIGN_KEY; see the README)"
fi
