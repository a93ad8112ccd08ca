#!/usr/bin/env bash
# Installs Inno Setup 6.4.1's compiler (ISCC.exe, run under Wine) from the npm
# package innosetup into a folder of its own, once, and prints the path of
# ISCC.exe. The package is pinned by version and by the integrity the
# registry gives for it, so every machine compiles with the same ISCC.
#   bash scripts/innosetup.sh FOLDER
set -euo pipefail
folder=${1:?usage: innosetup.sh FOLDER}
version=6.4.1
integrity="sha512-Bh/dNlyyFsFKBGoTf19n1msPnm4Njfb0CWVirw2CV1MSJXYy0ajRI+xjo/Yr9DtZFLLafhnwm1ZsxTu309F8lQ=="
iscc="$folder/package/bin/ISCC.exe"

if [ -f "$folder/.installed-$version" ] && [ -f "$iscc" ]; then
    echo "$iscc"
    exit 0
fi
if ! command -v npm >/dev/null; then
    echo "Installing: npm" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends npm >&2
fi

# Unpacked into a scratch folder first, so that a failed download leaves no
# half-installed compiler behind.
rm -rf "$folder.partial"
mkdir -p "$folder.partial"
tarball=$(cd "$folder.partial" && npm pack --silent "innosetup@$version" 2>/dev/null | tail -n 1)
actual="sha512-$(openssl dgst -sha512 -binary "$folder.partial/$tarball" | base64 -w0)"
if [ "$actual" != "$integrity" ]; then
    echo "innosetup-$version.tgz is not the package expected (integrity $actual)" >&2
    rm -rf "$folder.partial"
    exit 1
fi
tar -xzf "$folder.partial/$tarball" -C "$folder.partial"
rm -f "$folder.partial/$tarball"
[ -f "$folder.partial/package/bin/ISCC.exe" ] || { echo "the package holds no bin/ISCC.exe" >&2; exit 1; }
rm -rf "$folder"
mv "$folder.partial" "$folder"
touch "$folder/.installed-$version"
echo "$iscc"
