#!/usr/bin/env bash
# Installs what is missing, builds the benchmark and runs it under Wine.
#
# By default it measures the shipping build (runtime checks off), which it
# keeps in its own folder, $VKT_BUILD/bench-shipping, so that the test build
# in $VKT_BUILD keeps its checks. --checked measures the checked build (UB
# trap, libstdc++ assertions): the test build itself, with the benchmark added.
# It measures the GCC-ABI build; --msvc measures the MSVC-ABI build instead
# (in $VKT_MSVC_BUILD/bench-shipping, or $VKT_MSVC_BUILD with --checked).
# Every other argument goes to the benchmark (Catch2's options, e.g.
# --benchmark-samples 20 or a test-case filter such as "[destroy]" or
# "[summary]"). The table, which names the build it measured, is printed at
# the end; the same figures go to <build folder>/bench-results/bench-results.json.
# The summary's figures generate 10,000 runs (about 220 MB) into the scratch
# folder under bench-results and remove them afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
checks=OFF
abi=gcc
bench_args=()
for arg in "$@"; do
    case "$arg" in
        --checked) checks=ON ;;
        --msvc) abi=msvc ;;
        *) bench_args+=("$arg") ;;
    esac
done
VKT_BUILD=$(vkt_build_folder "$abi")
if [ "$checks" = OFF ]; then
    VKT_BUILD="$VKT_BUILD/bench-shipping"
    extra=(-DVKT_BUILD_TESTS=OFF)
else
    extra=()
fi
vkt_install_missing
vkt_select_toolchain "$abi"
cmake -S "$VKT_ROOT" -B "$VKT_BUILD" "${vkt_toolchain[@]}" \
    -DCMAKE_BUILD_TYPE="${VKT_BUILD_TYPE:-RelWithDebInfo}" -DVKT_BUILD_BENCH=ON -DVKT_RUNTIME_CHECKS="$checks" \
    "${extra[@]}" >/dev/null
cmake --build "$VKT_BUILD" --target vkt_bench -j"${VKT_JOBS:-$(nproc)}"
vkt_prepare_wine "$VKT_BUILD"
trap vkt_stop_wine EXIT
results="$VKT_BUILD/bench-results"
mkdir -p "$results"
# The benchmark runs in the bin folder beside VKTUtil.dll and keeps its
# scratch temporary and application-data folders under the results folder.
cd "$VKT_BUILD/bin"
"$VKT_BUILD/wine-run" ./vkt_bench.exe --results "$(winepath -w "$results" 2>/dev/null)" "${bench_args[@]}"
