#!/bin/sh
# Runs a program that needs the Visual C++ redistributable through wine-run:
# it starts in an ordinary run, and does not start in a run without the
# redistributable (VKT_WITHOUT_REDISTRIBUTABLE set, see cmake/Wine.cmake).
#   redistributable-switch.sh WINE_RUN PROBE
wine_run=$1 probe=$2
out=$("$wine_run" "$probe" 2>&1)
status=$?
out=$(printf '%s' "$out" | tr -d '\r')
if [ -n "${VKT_WITHOUT_REDISTRIBUTABLE:-}" ]; then
    if [ "$status" -eq 0 ]; then
        echo "the probe started although the redistributable should be switched off: $out" >&2
        exit 1
    fi
    echo "without the redistributable the probe did not start (exit $status), as expected"
else
    if [ "$status" -ne 0 ] || [ "$out" != "started" ]; then
        echo "the probe did not run with the redistributable (exit $status): $out" >&2
        exit 1
    fi
    echo "with the redistributable the probe ran"
fi
