#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
vkt_install_missing
vkt_configure_and_build -DVKT_BUILD_TESTS=ON
vkt_prepare_wine
trap vkt_stop_wine EXIT
ctest --test-dir "$VKT_BUILD" --output-on-failure -j"$(nproc)" "$@"
