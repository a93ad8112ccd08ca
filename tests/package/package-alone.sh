#!/bin/sh
# The library package is enough on its own: unpacked into an empty folder
# outside the source tree, with nothing beside it but the maker's SDK and
# bridge (our stand-ins, copied from the build), each engine's example is
# built from the package's files alone and run under Wine, and the events
# it reported are read back from the SDK's files:
#   NSIS    nsis/SingleFileSetup.nsi and nsis/ExampleSetup.nsi built with
#           makensis
#   Inno    inno/ExampleSetup.iss with inno/VKTUtil.iss compiled by ISCC
#   MSI     msi/ExampleProduct.wxs with msi/VKTUtilReport.wxi built with wixl,
#           installed with msiexec
#   C++     consumer/ built with CMake and find_package, by a compiler that
#           knows nothing of this project (GCC's from Debian; for MSVC's ABI
#           the stand-in of msvc-compiler/, copied out first)
# Each configure and build step runs under strace: a file or folder of the
# source tree that one of its processes opens, looks at or runs fails the
# test (build folders, which hold the compiler toolchain, excepted).
#
#   package-alone.sh ABI ZIP SOURCE_ROOT STAND_IN_BIN SDK_IMPORT_LIBRARY
#                    WINEPREFIX MAKENSIS WIXL ISCC [MSVC_TOOLCHAIN]
set -eu
abi=$1 zip=$2 source_root=$3 stand_ins=$4 sdk_import=$5 prefix=$6 makensis=$7 wixl=$8 iscc=$9
msvc_toolchain=${10:-}
started=$(date +%s)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
stop() {
    echo "FAIL: $*" >&2
    exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vkt-package-alone.XXXXXX")
cleanup() {
    if [ "${VKT_KEEP_SCRATCH:-0}" = 1 ]; then echo "kept $scratch" >&2; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
case "$scratch/" in "$source_root"/*) stop "the scratch folder $scratch is inside the source tree" ;; esac

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="
# As on a Windows that never had the Visual C++ redistributable, when asked
# (VKT_WITHOUT_REDISTRIBUTABLE; VKT_REDISTRIBUTABLE_OFF names its DLLs).
if [ -n "${VKT_WITHOUT_REDISTRIBUTABLE:-}" ]; then
    [ -n "${VKT_REDISTRIBUTABLE_OFF:-}" ] || stop "VKT_WITHOUT_REDISTRIBUTABLE is set but VKT_REDISTRIBUTABLE_OFF is not"
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$VKT_REDISTRIBUTABLE_OFF"
fi
unset DISPLAY || true
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# What a user has: the zip, the maker's SDK (header, import library, DLL) and
# bridge, and for MSVC's ABI a compiler environment. Copied now, before the
# traced build steps.
package_name=$(basename "$zip" .zip)
mkdir -p "$scratch/unpacked" "$scratch/maker/include" "$scratch/maker/lib" "$scratch/maker/bin"
unzip -q "$zip" -d "$scratch/unpacked"
[ "$(ls -A "$scratch/unpacked")" = "$package_name" ] || stop "$zip does not unpack into one folder $package_name"
package="$scratch/unpacked/$package_name"
cp "$source_root/sdk/include/VktSDKWrapper.h" "$scratch/maker/include/"
cp "$sdk_import" "$scratch/maker/lib/"
sdk_library="$scratch/maker/lib/$(basename "$sdk_import")"
cp "$stand_ins/VktSDKWrapper.dll" "$stand_ins/KPXBridge.dll" "$scratch/maker/bin/"
# mingw-w64 as Debian installs it: the GCC package's compiler, and the one
# the MSVC package must refuse.
mkdir -p "$scratch/mingw"
cat >"$scratch/mingw/Toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF
if [ "$abi" = msvc ]; then
    # The compiler's own headers and start-up library, as Visual Studio
    # brings them: the declarations Wine's headers lack, and Startup.cpp.
    compiler="$scratch/compiler"
    cp -r "$source_root/tests/package/msvc-compiler" "$compiler"
    mkdir -p "$compiler/include"
    cp "$source_root/runtime/msvc/UcrtDeclarations.h" "$source_root/runtime/msvc/include/fibersapi.h" "$compiler/include/"
    (cmake -S "$compiler" -B "$compiler/build" -DCMAKE_TOOLCHAIN_FILE="$compiler/Toolchain.cmake" \
        -DVKT_MSVC_TOOLCHAIN="$msvc_toolchain" -DCMAKE_BUILD_TYPE=Release && cmake --build "$compiler/build") \
        >"$scratch/compiler.log" 2>&1 || stop "the compiler stand-in's start-up did not build: $(cat "$scratch/compiler.log")"
    toolchain_args="-DCMAKE_TOOLCHAIN_FILE=$compiler/Toolchain.cmake -DVKT_MSVC_TOOLCHAIN=$msvc_toolchain"
else
    toolchain_args="-DCMAKE_TOOLCHAIN_FILE=$scratch/mingw/Toolchain.cmake"
fi

# traced NAME COMMAND...: runs a build step with every file system call of
# its processes written to SCRATCH/trace/NAME (-y names each descriptor's
# file, so relative paths resolve).
mkdir -p "$scratch/trace"
traced() {
    step=$1
    shift
    strace -f -qq -y -e trace=%file -o "$scratch/trace/$step" "$@"
}

# --- Builds from the package alone -----------------------------------------
cd "$scratch"
# A run folder: the package's DLLs, the maker's, the templates.
run_folder() {  # FOLDER
    mkdir -p "$1"
    cp "$package"/bin/*.dll "$scratch/maker/bin"/*.dll "$package/templates/kpxconfig.xml" \
        "$package/templates/whitelist.xml" "$1/"
}

# NSIS, single file: the files that go beside VKTUtil.dll, carried inside.
run_folder "$scratch/single-files"
mkdir -p "$scratch/single"
traced makensis-single "$makensis" -V2 -DVKTUTIL_FILES="$scratch/single-files" \
    -DOUTFILE="$scratch/single/SingleFileSetup.exe" "$package/nsis/SingleFileSetup.nsi" >"$scratch/makensis-single.log" 2>&1 ||
    fail "makensis did not build nsis/SingleFileSetup.nsi: $(tail -5 "$scratch/makensis-single.log")"

# NSIS: the example script as it ships, beside its include.
mkdir -p "$scratch/nsis"
traced makensis "$makensis" -V2 -DOUTFILE="$scratch/nsis/ExampleSetup.exe" "$package/nsis/ExampleSetup.nsi" \
    >"$scratch/makensis.log" 2>&1 || fail "makensis did not build nsis/ExampleSetup.nsi: $(tail -5 "$scratch/makensis.log")"

# Inno Setup: the example as it ships, with the DLLs gathered in one folder.
run_folder "$scratch/inno-files"
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
traced iscc wine "$iscc" /Q "/DVKTUTIL_ABI=$abi" "/DVKTUTIL_SOURCE=$(windows_path "$scratch/inno-files")" \
    "/O$(windows_path "$scratch/inno")" "$(windows_path "$package/inno/ExampleSetup.iss")" </dev/null \
    >"$scratch/iscc.log" 2>&1 || fail "ISCC did not compile inno/ExampleSetup.iss: $(tail -5 "$scratch/iscc.log")"

# MSI: the product's source, the include and the files it names in one folder.
mkdir -p "$scratch/msi"
cp "$package/msi/ExampleProduct.wxs" "$package/msi/VKTUtilReport.wxi" "$package/msi/Readme.txt" \
    "$package/msi/VKTUtilMsiActions.dll" "$package"/bin/*.dll "$scratch/maker/bin"/*.dll \
    "$package/templates/kpxconfig.xml" "$package/templates/whitelist.xml" "$scratch/msi/"
(cd "$scratch/msi" && traced wixl "$wixl" -a x86 -o ExampleProduct.msi ExampleProduct.wxs) >"$scratch/wixl.log" 2>&1 ||
    fail "wixl did not build msi/ExampleProduct.wxs: $(tail -5 "$scratch/wixl.log")"

# C++: the consumer with find_package, first as a user who forgot a
# variable, then as one who gave them all.
configure() {  # FOLDER ARGS...
    folder=$1
    shift
    # shellcheck disable=SC2086
    traced "configure-$(basename "$folder")" cmake -S "$package/consumer" -B "$folder" $toolchain_args -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$package" "$@" >"$folder.log" 2>&1
}
expect_refusal() {  # NAME MESSAGE ARGS...
    name=$1 message=$2
    shift 2
    if configure "$scratch/refused-$name" "$@"; then
        fail "the package was found $name"
    elif ! grep -q "$message" "$scratch/refused-$name.log"; then
        fail "found $name, the package does not say '$message': $(cat "$scratch/refused-$name.log")"
    fi
}
expect_refusal "without the SDK's header" "Set VKTUtil_SDK_INCLUDE_DIR"
expect_refusal "with an SDK library that does not exist" "which does not exist" \
    -DVKTUtil_SDK_INCLUDE_DIR="$scratch/maker/include" -DVKTUtil_SDK_LIBRARY="$scratch/maker/lib/none.lib"
if [ "$abi" = msvc ]; then
    # The other ABI's compiler finds none of the names: refused by name.
    if traced configure-refused-gcc cmake -S "$package/consumer" -B "$scratch/refused-gcc" -DCMAKE_TOOLCHAIN_FILE="$scratch/mingw/Toolchain.cmake" \
        -DCMAKE_PREFIX_PATH="$package" -DVKTUtil_SDK_INCLUDE_DIR="$scratch/maker/include" \
        >"$scratch/refused-gcc.log" 2>&1; then
        fail "the msvc package was found by a mingw-w64 project"
    elif ! grep -q "built in MSVC's C++ ABI" "$scratch/refused-gcc.log"; then
        fail "a mingw-w64 project is not told the ABI: $(cat "$scratch/refused-gcc.log")"
    fi
fi
configure "$scratch/consumer" -DVKTUtil_SDK_INCLUDE_DIR="$scratch/maker/include" \
    -DVKTUtil_SDK_LIBRARY="$sdk_library" || fail "configuring consumer/ failed: $(cat "$scratch/consumer.log")"
traced build-consumer cmake --build "$scratch/consumer" >"$scratch/consumer-build.log" 2>&1 ||
    fail "building consumer/ failed: $(cat "$scratch/consumer-build.log")"

# What the build steps touched of the source tree.
python3 - "$source_root" "$scratch/trace" <<'EOF' || fail "a build step reached into the source tree (above)"
import os, pathlib, re, sys
root, traces = sys.argv[1].rstrip("/"), pathlib.Path(sys.argv[2])
# Build folders (with their toolchain) are the machine's, not the sources.
builds = [d for d, _, files in os.walk(root) if "CMakeCache.txt" in files]
def of_sources(path):
    path = os.path.normpath(path)
    if path != root and not path.startswith(root + "/"):
        return False
    return not any(path == b or path.startswith(b + "/") for b in builds)
# Resolving a path inside a build folder looks at each level above it (as a
# link: realpath(); as a file: Wine's lookup of a Windows path): no read.
resolving = {"readlink", "stat", "lstat", "newfstatat", "statx", "access", "faccessat", "faccessat2"}
def resolving_a_build(call, path):
    return call in resolving and any(b.startswith(os.path.normpath(path) + "/") for b in builds)
found = {}
for trace in sorted(traces.iterdir()):
    for line in trace.open(errors="replace"):
        call = re.match(r"\d+\s+(\w+)\(", line)
        call = call.group(1) if call else ""
        bases = re.findall(r"<(/[^<>]*)>", line)
        quoted = re.search(r'"((?:[^"\\]|\\.)*)"', line)
        paths = list(bases)
        if quoted and quoted.group(1):
            name = quoted.group(1)
            paths.append(name if name.startswith("/") or not bases else os.path.join(bases[0], name))
        for path in paths:
            if of_sources(path) and not resolving_a_build(call, path):
                found.setdefault(trace.name, set()).add(os.path.normpath(path))
for step, paths in found.items():
    print(f"{step}: " + " ".join(sorted(paths)[:10]))
sys.exit(1 if found else 0)
EOF
[ "$failures" -eq 0 ] || exit 1

# --- Runs under Wine ----------------------------------------------------------
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

# run_in NAME FOLDER COMMAND...: runs a Windows command in FOLDER with its own
# temporary and application-data folders, SCRATCH/NAME/temp and .../appdata.
run_in() {
    name=$1 folder=$2
    shift 2
    mkdir -p "$scratch/$name/temp" "$scratch/$name/appdata"
    temp=$(windows_path "$scratch/$name/temp")
    (cd "$folder" && VKT_APPDATA_ROOT=$(windows_path "$scratch/$name/appdata") \
        wine cmd /c "set TMP=$temp&& set TEMP=$temp&& $*") </dev/null >"$scratch/$name/output.txt" 2>&1
}
# sent NAME EXPECTED_CONFIG EXPECTED...: the run's one session started with the
# five configuration values and ended, and among its events are each
# EXPECTED, "component name|attribute=value|...".
sent() {
    python3 - "$scratch/$1/appdata/Kestrova/VKTSDK/Events" "$@" <<'EOF'
import json, pathlib, sys
folder, name, config, expected = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
problems = []
try:
    sessions = [json.loads(line) for line in (folder / "sessions.jsonl").open(encoding="utf-8")]
except OSError as error:
    sys.exit(f"{name}: no sessions: {error}")
if [s["record"] for s in sessions] != ["start", "end"]:
    problems.append(f"sessions are {[s['record'] for s in sessions]}, not one started and ended")
if "|".join(sessions[0].get("config", [])) != config:
    problems.append(f"the session started with {sessions[0].get('config')}, not {config.split('|')}")
session = sessions[0]["session_id"]
events = []
for line in (folder / f"{session}.events.jsonl").open(encoding="utf-8"):
    component = json.loads(line)["event"]["facets"]["component"]
    events.append((component["name"], component["attributes"]))
for want in expected:
    component, *pairs = want.split("|")
    pairs = dict(pair.split("=", 1) for pair in pairs)
    if not any(n == component and all(a.get(k) == v for k, v in pairs.items()) for n, a in events):
        problems.append(f"no event {want}")
for problem in problems:
    print(f"{name}: {problem}")
if problems:
    print(f"{name}: the events were: {events}")
sys.exit(1 if problems else 0)
EOF
}
config="ExampleInstaller|1.0.0|Stable|en-US|build 1"

# NSIS, single file: started from a folder that holds nothing else, so the
# configuration can only come from its private folder.
run_in single-run "$scratch/single" SingleFileSetup.exe ||
    fail "SingleFileSetup.exe exited $?: $(cat "$scratch/single-run/output.txt")"
sent single-run "$config" "wp.page|a.event.name=e.page.init|a.page.name=Welcome" \
    "wp.product|a.event.name=e.install.end|a.product.name=Studio" "wp.setup|a.setup.result=success" ||
    fail "the single-file installer's events are not all there (above)"
# What stays in the temporary folder, as the README says: nothing in the
# MSVC build; GCC's two runtime DLLs, which stay loaded, in the GCC build.
left=$(cd "$scratch/single-run/temp" && find . -type f | sed 's|^\./[^/]*/||' | sort | tr '\n' ' ')
if [ "$abi" = gcc ]; then expected_left="libgcc_s_dw2-1.dll libwinpthread-1.dll "; else expected_left=""; fi
[ "$left" = "$expected_left" ] || fail "the single-file installer left in %TEMP%: '$left', not '$expected_left'"

# Inno Setup: installed silently into a folder of the scratch.
run_in inno-run "$scratch/inno" ExampleSetup.exe /VERYSILENT /SUPPRESSMSGBOXES \
    "/DIR=$(windows_path "$scratch/inno-app")" "/LOG=$(windows_path "$scratch/inno-setup.log")" ||
    fail "the Inno Setup example exited $?: $(cat "$scratch/inno-run/output.txt")"
sent inno-run "ExampleProductInno|1.0.0|Release|en-US|inno" \
    "wp.download|a.event.name=e.download.begin" "wp.product|a.event.name=e.install.end|a.product.name=Reader" \
    "wp.setup|a.setup.retries=7" || fail "the Inno Setup example's events are not all there (above)"

# NSIS: beside the files it reports with.
run_folder "$scratch/nsis"
run_in nsis-run "$scratch/nsis" ExampleSetup.exe || fail "ExampleSetup.exe exited $?: $(cat "$scratch/nsis-run/output.txt")"
sent nsis-run "$config" "wp.page|a.event.name=e.page.init|a.page.name=Welcome" \
    "wp.download|a.event.name=e.download.begin" "wp.product|a.event.name=e.install.end|a.product.name=Studio" \
    "wp.setup|a.setup.mode=silent" || fail "the NSIS example's events are not all there (above)"

# MSI: installed, reported, removed again.
run_in msi-run "$scratch/msi" msiexec /i ExampleProduct.msi /qn /l*v install.log ||
    fail "msiexec /i exited $?: $(cat "$scratch/msi-run/output.txt")"
grep -aq "VKTUtil report: sent" "$scratch/msi/install.log" ||
    fail "the MSI action did not report: $(grep -a 'VKTUtil report' "$scratch/msi/install.log")"
sent msi-run "$config" "wp.product|a.event.name=e.install.begin|a.product.name=Example Product" \
    "wp.product|a.event.name=e.install.end|a.product.name=Example Product" \
    "wp.setup|a.setup.result=success" || fail "the MSI's events are not all there (above)"
run_in msi-remove "$scratch/msi" msiexec /x ExampleProduct.msi /qn || fail "msiexec /x exited $?"

# C++: the post-build step copied what $<TARGET_RUNTIME_DLLS> lists.
if [ "$abi" = gcc ]; then runtime="VKTUtil.dll libgcc_s_dw2-1.dll libwinpthread-1.dll"; else runtime="VKTUtil.dll"; fi
for dll in $runtime; do
    cmp -s "$scratch/consumer/$dll" "$package/bin/$dll" || fail "the consumer's build did not copy the package's $dll"
done
run_folder "$scratch/consumer-run"
cp "$scratch/consumer/ConsumerSetup.exe" "$scratch/consumer-run/"
run_in consumer-run "$scratch/consumer-run" ConsumerSetup.exe ||
    fail "ConsumerSetup.exe exited $?: $(cat "$scratch/consumer-run/output.txt")"
session=$(python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readline())["session_id"])' \
    "$scratch/consumer-run/appdata/Kestrova/VKTSDK/Events/sessions.jsonl" 2>/dev/null || true)
grep -q "^Reported one run in session $session for device " "$scratch/consumer-run/output.txt" && [ -n "$session" ] ||
    fail "ConsumerSetup.exe did not print the session id $session: $(cat "$scratch/consumer-run/output.txt")"
sent consumer-run "$config" "wp.page|a.event.name=e.page.init|a.page.name=Welcome" \
    "wp.setup|a.setup.mode=silent|a.setup.result=success" \
    "wp.product|a.product.featurename=Core|a.product.name=reader" || fail "the consumer's events are not all there (above)"
[ -f "$scratch/consumer-run/appdata/Kestrova/VKTSDK/ExampleInstaller/1.0.0/Stable/en-US/whitelist.xml" ] ||
    fail "the consumer's whitelist was not staged"
# The log as the package's README describes it: UTF-16LE, no byte-order mark.
log="$scratch/consumer-run/temp/Setup_VKT.log"
python3 - "$log" <<'EOF' || fail "Setup_VKT.log is not as the README says (above)"
import re, sys
data = open(sys.argv[1], "rb").read()
assert not data.startswith(b"\xff\xfe"), "it starts with a byte-order mark"
text = data.decode("utf-16-le")
first = text.split("\r\n")[0]
assert re.fullmatch(r"\d{1,2}/\d{1,2}/\d{4}; \d{1,2}:\d{1,2}:\d{1,2}; Start: Initialize VKT;", first), first
assert "End: VKT Initialization Succeeded;" in text, text
EOF

# Without kpxconfig.xml in the current directory: five empty values, and
# Initialize still succeeds, as the README warns.
run_folder "$scratch/no-config-run"
rm "$scratch/no-config-run/kpxconfig.xml"
cp "$scratch/consumer/ConsumerSetup.exe" "$scratch/no-config-run/"
run_in no-config-run "$scratch/no-config-run" ConsumerSetup.exe ||
    fail "ConsumerSetup.exe without kpxconfig.xml exited $?: $(cat "$scratch/no-config-run/output.txt")"
grep -q "did not stage" "$scratch/no-config-run/output.txt" && fail "without kpxconfig.xml Initialize returned false"
sent no-config-run "||||" "wp.setup|a.setup.result=success" || fail "the run without kpxconfig.xml is not as the README says"

[ "$failures" -eq 0 ] || exit 1
echo "The $abi package alone built and ran its NSIS (two), Inno Setup, MSI and C++ examples in $(($(date +%s) - started)) s"
