#!/usr/bin/env bash
# Installs what is missing, builds the library and vktreplay.exe, and replays
# the complete example run through the real DLLs: the events the SDK received,
# then the diagnostic log, and draws the run as an HTML page, once from the
# SDK's event file and once from the diagnostic log alone. Another scenario
# can be given as the argument. The demo runs the shipping build (no runtime
# checks) of the MSVC ABI, the one that goes beside the maker's SDK, in a
# folder of its own so that it does not rebuild the tests' checked builds.
# VKT_DEMO_ABI=gcc runs the GCC build instead.
VKT_BUILD=${VKT_BUILD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-shipping}
VKT_MSVC_TOOLCHAIN=${VKT_MSVC_TOOLCHAIN:-$VKT_BUILD/toolchain}
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
scenario=$(realpath "${1:-$VKT_ROOT/examples/full-setup.json}")
vkt_install_missing
vkt_configure_and_build "${VKT_DEMO_ABI:-msvc}" "$VKT_BUILD" -DVKT_BUILD_TESTS=OFF -DVKT_RUNTIME_CHECKS=OFF
vkt_prepare_wine
trap vkt_stop_wine EXIT

# The run folder is reused by every demo: vktreplay empties its own earlier run.
run="$VKT_BUILD/demo-run"
page="$VKT_BUILD/demo-run.html"
"$VKT_BUILD/wine-run" "$VKT_BUILD/bin/vktreplay.exe" --out "$(winepath -w "$run")" \
    --html "$(winepath -w "$page")" "$(winepath -w "$scenario")"

echo
log="$run/temp/Setup_VKT.log"
if [ -f "$log" ]; then
    echo "Diagnostic log ($log):"
    # The log is UTF-16 with CR LF line ends.
    iconv -f UTF-16LE -t UTF-8 "$log" | tr -d '\r' | sed 's/^/  /'
else
    echo "No diagnostic log: the scenario did not enable it."
fi

echo
echo "Page of the run: $page (open it in a browser)"
if [ -f "$log" ]; then
    # The same run drawn from its diagnostic log alone, as from a customer's.
    log_page="$VKT_BUILD/demo-run-from-log.html"
    "$VKT_BUILD/wine-run" "$VKT_BUILD/bin/vktreplay.exe" --view "$(winepath -w "$log")" \
        --html "$(winepath -w "$log_page")" >/dev/null
    echo "Page drawn from its diagnostic log: $log_page"
fi
