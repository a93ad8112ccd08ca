#!/usr/bin/env bash
# Installs what is missing, builds the benchmark and runs it under Wine.
# Arguments go to the benchmark (Catch2's options, e.g. --benchmark-samples 20
# or a test-case filter such as "[destroy]"). The table is printed at the end;
# the same figures go to $VKT_BUILD/bench-results/bench-results.json.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
vkt_install_missing
cmake -S "$VKT_ROOT" -B "$VKT_BUILD" -DCMAKE_TOOLCHAIN_FILE="$VKT_ROOT/cmake/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE="${VKT_BUILD_TYPE:-RelWithDebInfo}" -DVKT_BUILD_BENCH=ON >/dev/null
cmake --build "$VKT_BUILD" --target vkt_bench -j"$(nproc)"
vkt_prepare_wine
trap vkt_stop_wine EXIT
results="$VKT_BUILD/bench-results"
mkdir -p "$results"
# The benchmark runs in the bin folder beside VKTUtil.dll and keeps its
# scratch temporary and application-data folders under the results folder.
cd "$VKT_BUILD/bin"
"$VKT_BUILD/wine-run" ./vkt_bench.exe --results "$(winepath -w "$results" 2>/dev/null)" "$@"
