#!/bin/sh
# The MSVC-ABI installer tests, run once more against a signed VKTUtil.dll: a
# copy of their program and of the build's DLLs in a folder of their own, the
# library signed there by scripts/sign.sh with a throw-away CA.
#
#   signed-installer.sh BINARY_FOLDER SOURCE_ROOT SCRATCH GTEST_RUN
set -eu
binary_folder=$1 source_root=$2 scratch=$3 gtest_run=$4
rm -rf "$scratch"
mkdir -p "$scratch/bin"
sh "$source_root/tests/package/make-certificates.sh" "$scratch/certs"
cp "$binary_folder/msvc_installer_tests.exe" "$binary_folder"/*.dll "$scratch/bin/"
VKT_SIGN_CERT="$scratch/certs/signer.pem" VKT_SIGN_KEY="$scratch/certs/signer.key" \
    bash "$source_root/scripts/sign.sh" "$scratch/bin/VKTUtil.dll"
osslsigncode verify -CAfile "$scratch/certs/ca.pem" -in "$scratch/bin/VKTUtil.dll" >"$scratch/verify.log" 2>&1 || {
    echo "FAIL: the signed VKTUtil.dll does not verify" >&2
    cat "$scratch/verify.log" >&2
    exit 1
}
cd "$scratch/bin"
exec "$gtest_run" "$scratch/bin/msvc_installer_tests.exe"
