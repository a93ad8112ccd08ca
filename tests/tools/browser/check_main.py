"""The command line and outcome shared by the checks of the viewer's
outputs: each is run as CHECK.py --build BUILD, works in a fresh scratch
folder inside the build, and exits 0 when every check passed, 1 with the
failures listed (the scratch folder then kept for a look).

    sys.exit(run_check("csv", "csv-check-", check))

check(build, scratch, failures) appends what it finds to failures; raising
one of the exceptions given, or CheckFailed or a timeout, ends it with that
failure.
"""

import argparse
import pathlib
import shutil
import subprocess
import tempfile

from page_check import CheckFailed


def run_check(name, prefix, check, raised=()):
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=pathlib.Path)
    args = parser.parse_args()
    build = args.build.resolve()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix=prefix, dir=build))
    failures = []
    try:
        check(build, scratch, failures)
    except (CheckFailed, subprocess.TimeoutExpired) + tuple(raised) as problem:
        failures.append("%s: %s" % (type(problem).__name__, problem))
    if failures:
        print("FAILED %s (files kept in %s):" % (name, scratch))
        for failure in failures:
            print("  " + failure)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    print("passed %s" % name)
    return 0
