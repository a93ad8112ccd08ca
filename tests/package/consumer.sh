#!/bin/sh
# Builds examples/consumer against the unpacked library package as an
# installer team would, with find_package and the imported target, then runs
# it under Wine beside the SDK and bridge stand-ins of this build (never the
# package's: it has none) and checks the run the SDK received.
#
#   consumer.sh ABI SOURCE_ROOT BINARY_FOLDER PACKAGE SCRATCH WINE_RUN [MSVC_TOOLCHAIN]
set -eu
abi=$1 source_root=$2 binary_folder=$3 package=$4 scratch=$5 wine_run=$6
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
case "$abi" in
    msvc)
        # The clang-cl toolchain has no MSVC start-up code of its own: the
        # consumer links ours (MsvcStartup.cmake).
        toolchain="-DCMAKE_TOOLCHAIN_FILE=$source_root/cmake/i686-pc-windows-msvc.cmake"
        set -- "-DVKT_MSVC_TOOLCHAIN=$7" "-DCMAKE_PROJECT_INCLUDE=$source_root/tests/package/MsvcStartup.cmake" ;;
    gcc)
        toolchain="-DCMAKE_TOOLCHAIN_FILE=$source_root/cmake/i686-w64-mingw32.cmake"
        set -- ;;
esac
# RelWithDebInfo, as the project builds: the start-up code it compiles treats
# warnings as errors, and the toolchain's flags are set for builds with debug
# information.
configure() {
    cmake -S "$source_root/examples/consumer" -B "$scratch/build" "$toolchain" "$@" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$package" >"$scratch/configure.log" 2>&1
}

# Without the SDK's header the package is not found, and says what to set.
if configure "$@"; then
    fail "the package was found without VKTUtil_SDK_INCLUDE_DIR"
fi
grep -q "Set VKTUtil_SDK_INCLUDE_DIR" "$scratch/configure.log" ||
    fail "no message naming VKTUtil_SDK_INCLUDE_DIR: $(cat "$scratch/configure.log")"

# The MSVC package refuses a GCC-ABI project: none of its names would link.
if [ "$abi" = msvc ]; then
    if cmake -S "$source_root/examples/consumer" -B "$scratch/other-abi" \
        -DCMAKE_TOOLCHAIN_FILE="$source_root/cmake/i686-w64-mingw32.cmake" -DCMAKE_PREFIX_PATH="$package" \
        -DVKTUtil_SDK_INCLUDE_DIR="$source_root/sdk/include" >"$scratch/other-abi.log" 2>&1; then
        fail "the msvc package was found by a mingw-w64 project"
    fi
    grep -q "built in MSVC's C++ ABI" "$scratch/other-abi.log" ||
        fail "no message naming the ABI: $(cat "$scratch/other-abi.log")"
fi

configure "$@" -DVKTUtil_SDK_INCLUDE_DIR="$source_root/sdk/include" ||
    fail "configuring the consumer failed: $(cat "$scratch/configure.log")"
cmake --build "$scratch/build" >"$scratch/build.log" 2>&1 || fail "building the consumer failed: $(cat "$scratch/build.log")"
exe="$scratch/build/ConsumerSetup.exe"

# Linked through the import library: the loader binds VKTUtil.dll by name.
llvm-readobj-16 --coff-imports "$exe" | grep -q "Name: VKTUtil.dll" || fail "ConsumerSetup.exe does not import VKTUtil.dll"
# The post-build step copied the imported target's IMPORTED_LOCATION.
cmp -s "$scratch/build/VKTUtil.dll" "$package/bin/VKTUtil.dll" || fail "the DLL beside the consumer is not the package's"

run="$scratch/Consumer Setup"
mkdir -p "$run" "$scratch/appdata"
cp "$exe" "$package"/bin/*.dll "$run/"
cp "$binary_folder/VktSDKWrapper.dll" "$binary_folder/KPXBridge.dll" "$run/"
echo "<whitelist/>" >"$run/whitelist.xml"
echo "<kpxconfig><value1>ConsumerSetup</value1><value2>1.0</value2><value3>Stable</value3><value4>en-US</value4><value5>build 1</value5></kpxconfig>" \
    >"$run/kpxconfig.xml"
VKT_APPDATA_ROOT="Z:$(printf '%s' "$scratch/appdata" | tr / '\\')"
export VKT_APPDATA_ROOT
out=$(cd "$run" && "$wine_run" ConsumerSetup.exe) || fail "ConsumerSetup.exe exited with $?: $out"
case "$out" in
    "Reported one run for device "*) ;;
    *) fail "unexpected output: $out" ;;
esac

python3 - "$scratch/appdata/Kestrova/VKTSDK" <<'EOF'
import json, sys, pathlib
sdk = pathlib.Path(sys.argv[1])
sessions = [json.loads(line) for line in (sdk / "Events" / "sessions.jsonl").open()]
assert [s["record"] for s in sessions] == ["start", "end"], sessions
assert sessions[0]["config"] == ["ConsumerSetup", "1.0", "Stable", "en-US", "build 1"], sessions[0]
session = sessions[0]["session_id"]
events = []
for line in (sdk / "Events" / f"{session}.events.jsonl").open():
    component = json.loads(line)["event"]["facets"]["component"]
    events.append((component["name"], component["attributes"]))
expected = [
    ("wp.page", {"a.event.name": "e.page.init", "a.page.name": "Welcome"}),
    ("wp.button", {"a.button.caption": "Install", "a.button.state": "0", "a.button.type": "Push"}),
    ("wp.product", {"a.event.name": "e.install.begin", "a.product.name": "Reader"}),
    ("wp.product", {"a.event.name": "e.install.end", "a.product.name": "Reader"}),
    ("wp.page", {"a.event.name": "e.page.destroy", "a.page.name": "Welcome"}),
    ("wp.setup", {"a.setup": "0", "a.setup.mode": "silent"}),
    ("wp.product", {"a.product.featureaction": "1", "a.product.featurename": "Core", "a.product.name": "reader"}),
]
assert events == expected, f"events: {events}"
assert (sdk / "ConsumerSetup/1.0/Stable/en-US/whitelist.xml").is_file(), "whitelist not staged"
EOF
echo "The $abi consumer built against the package and reported its run"
