"""The tables of vktview --summary DIR --csv FOLDER over the generated folder
of summary_check.py, loaded with a strict reader (csv_strict.py) and checked against the
counts of the summary page written in the same run and against what the
generator put into the runs. Texts with commas, quotes, ";" and line breaks
must come back as they were.

    csv_check.py --build BUILD

Exits 0 when every check passed, 1 with the failures listed otherwise.
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_main import run_check  # noqa: E402
from page_check import TOOL_TIMEOUT, CheckFailed, Dom, run_captured, windows_path  # noqa: E402
from summary_check import ERROR_TEXT, PRODUCTS, RUNS, generate  # noqa: E402
from csv_strict import CsvBroken, check_reader, read_table  # noqa: E402

HEADERS = {
    "runs.csv": ["run", "file", "kind", "events", "session_id", "result_kind", "result", "duration_ms",
                 "last_page", "pages_reached", "downloads_not_done", "installs_failed", "lines_left_out",
                 "page"],
    "events.csv": ["run", "file", "line", "time", "component", "event_name", "attributes"],
    "results.csv": ["result", "kind", "runs"],
    "pages.csv": ["page", "runs_reached", "last_page_of", "visits", "timed_visits", "mean_ms"],
    "hosts.csv": ["host", "runs", "attempts", "errors", "retries", "pauses", "fallbacks", "cancelled", "done"],
    "products.csv": ["product", "is_product", "runs", "begun", "ended", "failed", "cancelled",
                     "solution_waypoints", "error_codes", "solution_offered", "solution_accepted"],
    "durations.csv": ["what", "count", "shortest_ms", "mean_ms", "longest_ms"],
    "duration-bands.csv": ["from_s", "below_s", "runs"],
    "files-without-run.csv": ["file", "why"],
}


def load(path, failures):
    """The rows of a table as dicts, after checking its bytes: UTF-8, records
    ended by CR LF, every field that must be quoted quoted (csv_strict), the
    header as documented."""
    try:
        rows = read_table(path.read_bytes())
    except CsvBroken as broken:
        failures.append("%s: %s" % (path.name, broken))
        return []
    if not rows or rows[0] != HEADERS[path.name]:
        failures.append("%s has the header %s" % (path.name, rows[:1]))
        return []
    widths = {len(r) for r in rows}
    if widths != {len(HEADERS[path.name])}:
        failures.append("%s has rows of %s fields" % (path.name, sorted(widths)))
    return [dict(zip(rows[0], r)) for r in rows[1:]]


def page_rows(dom, kind, key):
    return {r.attrs[key]: r.attrs for r in dom.with_class(kind) if key in r.attrs}


def check(build, scratch, failures):
    folder = scratch / "runs"
    expected, runs, skipped, bad_line = generate(folder)
    page = scratch / "out" / "nightly.html"
    tables = scratch / "out" / "tables"
    page.parent.mkdir()
    command = [str(build / "wine-run"), str(build / "bin" / "vktview.exe"), "--summary", windows_path(folder),
               "--html", windows_path(page), "--csv", windows_path(tables)]
    code, out, err = run_captured(command, scratch, "vktview", TOOL_TIMEOUT)
    if code != 0:
        raise CheckFailed("vktview --summary --csv exited with %d: %s" % (code, err))
    events_made = sum(len(run.lines) for run in runs)
    if "Tables: %s (%d runs, %d events)" % (windows_path(tables), RUNS, events_made) not in out:
        failures.append("vktview did not say what it wrote: %s" % out)
    dom = Dom(page.read_text(encoding="utf-8"))
    t = {name: load(tables / name, failures) for name in HEADERS}

    # The run list: one row per run, as the page lists them.
    listed = {r.attrs["data-run"]: r.attrs for r in dom.with_class("run")}
    if len(t["runs.csv"]) != RUNS or sorted(listed) != sorted(r["run"] for r in t["runs.csv"]):
        failures.append("runs.csv lists %d runs, the page %d" % (len(t["runs.csv"]), len(listed)))
    by_session = {run.session: run for run in runs}
    for row in t["runs.csv"]:
        run = by_session.get(row["session_id"])
        if run is None or int(row["events"]) != len(run.lines) or row["kind"] != "event file":
            failures.append("runs.csv row %s" % row)
            continue
        if listed.get(row["run"], {}).get("data-events") != row["events"]:
            failures.append("run %s: %s events in runs.csv, the page shows %s" % (
                row["run"], row["events"], listed.get(row["run"])))
        if int(row["lines_left_out"]) != (1 if run.number == 4 else 0):
            failures.append("run %s: %s lines left out" % (row["file"], row["lines_left_out"]))
        if not (page.parent / row["page"]).is_file():
            failures.append("run %s: its page %r is not there" % (row["run"], row["page"]))
    given = {}
    for row in t["runs.csv"]:
        key = {"given": row["result"], "not given": "(no result given)",
               "no destroy": "(ended before Destroy)"}[row["result_kind"]]
        given[key] = given.get(key, 0) + 1
    if given != expected.results:
        failures.append("results by runs.csv %s, expected %s" % (given, expected.results))

    # One row per event, in file order, with its attributes as they were sent.
    events = t["events.csv"]
    if len(events) != events_made:
        failures.append("events.csv holds %d rows, the runs %d events" % (len(events), events_made))
    run_of = {row["run"]: by_session[row["session_id"]] for row in t["runs.csv"] if row["session_id"] in by_session}
    seen = {}
    for row in events:
        run = run_of.get(row["run"])
        index = seen.get(row["run"], 0)
        seen[row["run"]] = index + 1
        if run is None or index >= len(run.lines):
            failures.append("an event row of no run: %s" % row)
            continue
        line = json.loads(run.lines[index])
        component = line["event"]["facets"]["component"]
        attributes = json.loads(row["attributes"])
        if (int(row["line"]) != index + 1 or row["time"] != line["time"] or row["component"] != component["name"]
                or attributes != component["attributes"]
                or row["event_name"] != component["attributes"].get("a.event.name", "")):
            failures.append("event row %s, written as %s" % (row, run.lines[index]))
    if not any(json.loads(r["attributes"]).get("a.download.errmsg") == ERROR_TEXT for r in events):
        failures.append("no event row carries the error text %r as it was sent" % ERROR_TEXT)

    # Each section's table against the page's rows.
    pages = page_rows(dom, "page", "data-page")
    for row in t["pages.csv"]:
        shown = pages.get(row["page"], {})
        if (shown.get("data-reached"), shown.get("data-last")) != (row["runs_reached"], row["last_page_of"]) or \
                int(row["runs_reached"]) != expected.reached.get(row["page"]):
            failures.append("pages.csv row %s, the page shows %s" % (row, shown))
    if len(t["pages.csv"]) != len(pages):
        failures.append("pages.csv holds %d pages, the page %d" % (len(t["pages.csv"]), len(pages)))
    hosts = page_rows(dom, "host", "data-host")
    for row in t["hosts.csv"]:
        shown = hosts.get(row["host"], {})
        for key in ("attempts", "errors", "retries", "pauses", "fallbacks", "done"):
            if shown.get("data-" + key) != row[key] or int(row[key]) != expected.hosts[row["host"]][key]:
                failures.append("hosts.csv %s %s=%s, the page shows %s" % (row["host"], key, row[key], shown))
    products = page_rows(dom, "product", "data-product")
    if sorted(r["product"] for r in t["products.csv"] if r["is_product"] == "1") != sorted(PRODUCTS):
        failures.append("products.csv names %s" % [r["product"] for r in t["products.csv"]])
    for row in t["products.csv"]:
        if row["is_product"] != "1":
            continue
        shown = products.get(row["product"], {})
        want = expected.products[row["product"]]
        for key, column in (("begun", "begun"), ("ended", "ended"), ("failed", "failed"),
                            ("solutions", "solution_waypoints"), ("offered", "solution_offered"),
                            ("accepted", "solution_accepted")):
            if shown.get("data-" + key) != row[column] or int(row[column]) != want[key]:
                failures.append("products.csv %r %s=%s, the page shows %s" % (row["product"], column,
                                                                              row[column], shown))
        if json.loads(row["error_codes"]) != want["codes"]:
            failures.append("products.csv %r codes %s, expected %s" % (row["product"], row["error_codes"],
                                                                      want["codes"]))
    results = page_rows(dom, "result", "data-result")
    shown_results = {k: int(v["data-runs"]) for k, v in results.items()}
    table_results = {r["result"] if r["kind"] == "given" else
                     {"not given": "(no result given)", "no destroy": "(ended before Destroy)"}[r["kind"]]:
                     int(r["runs"]) for r in t["results.csv"]}
    if table_results != shown_results:
        failures.append("results.csv %s, the page shows %s" % (table_results, shown_results))
    if sum(int(r["runs"]) for r in t["duration-bands.csv"]) != RUNS:
        failures.append("duration-bands.csv counts %s" % t["duration-bands.csv"])

    # The files that hold no run: named, counted, and none of their lines an event row.
    without = sorted(r["file"] for r in t["files-without-run.csv"])
    if without != sorted(skipped):
        failures.append("files-without-run.csv names %s, expected %s" % (without, sorted(skipped)))
    if {r["file"] for r in events} & set(skipped):
        failures.append("events.csv holds rows of a file with no run")


def checked_reader_then(build, scratch, failures):
    check_reader()
    check(build, scratch, failures)


if __name__ == "__main__":
    sys.exit(run_check("csv", "csv-check-", checked_reader_then, (UnicodeDecodeError, AssertionError)))
