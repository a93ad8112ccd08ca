#!/usr/bin/env bash
# Installs what is missing, then builds every test and runs it under Wine, in
# each ABI of VKT_ABIS (both by default: GCC's in $VKT_BUILD, MSVC's in
# $VKT_MSVC_BUILD). A failure in either fails the run. Arguments go to ctest.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
vkt_install_missing
trap vkt_stop_wine EXIT
failed=()
for abi in $VKT_ABIS; do
    folder=$(vkt_build_folder "$abi")
    echo "== $abi ABI: building in $folder"
    vkt_configure_and_build "$abi" "$folder" -DVKT_BUILD_TESTS=ON
    vkt_prepare_wine "$folder"
    echo "== $abi ABI: running the tests"
    ctest --test-dir "$folder" --output-on-failure -j"$(nproc)" "$@" || failed+=("$abi")
    if [ "$abi" = msvc ]; then
        # What must run on a clean Windows runs again with Wine's copies of the
        # Visual C++ redistributable switched off (cmake/Wine.cmake).
        echo "== $abi ABI: the tests once more without the Visual C++ redistributable"
        VKT_WITHOUT_REDISTRIBUTABLE=1 ctest --test-dir "$folder" --output-on-failure -j"$(nproc)" \
            -L '^without-redistributable$' "$@" || failed+=("$abi (without the redistributable)")
    fi
    vkt_stop_wine
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Tests failed in the ${failed[*]} ABI build(s)" >&2
    exit 1
fi
echo "All tests passed in: $VKT_ABIS"
