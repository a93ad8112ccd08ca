"""The tables of vktview --summary DIR --csv FOLDER compared with the summary
page written in the same run, value by value: every count, share, mean and
duration a table holds must be what the page shows in the same row, and the
durations what the runs' clocks say. The runs are small and their clocks
chosen: some behave, others go back, jump ahead (by hours, by exactly one
day), cross midnight, a year's end or a leap day, or give a time that cannot
be read; one is a diagnostic log, whose times have whole seconds.

    tables_check.py --build BUILD

Exits 0 when every check passed, 1 with the failures listed otherwise.
"""

import datetime
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_main import run_check  # noqa: E402
from csv_strict import CsvBroken, read_table  # noqa: E402
from page_check import TOOL_TIMEOUT, CheckFailed, Dom, run_captured, windows_path  # noqa: E402
from summary_check import share_text  # noqa: E402

BAND_SECONDS = [10, 30, 60, 120, 300, 600, 1200, 1800, 3600, 7200]


def duration_text(ms):
    """A duration as the pages write it."""
    if ms < 1000:
        return "%d ms" % ms
    seconds = ms // 1000
    if seconds < 120:
        return "%d.%d s" % (seconds, ms % 1000 // 100)
    return "%d min %d s" % (seconds // 60, seconds % 60)


def bound_text(seconds):
    if seconds < 60:
        return "%d s" % seconds
    if seconds < 3600:
        return "%d min" % (seconds // 60)
    return "%d h" % (seconds // 3600)


def at(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%f").replace(tzinfo=datetime.timezone.utc)


# The events of every run, each at the next time of its clock.
EVENTS = [
    ("wp.setup.initialization.begin", {}),
    ("wp.page", {"a.event.name": "e.page.init", "a.page.name": "Welcome"}),
    ("wp.page", {"a.event.name": "e.page.destroy", "a.page.name": "Welcome"}),
    ("wp.setup.initialization.end", {}),
    ("wp.page", {"a.event.name": "e.page.init", "a.page.name": "Options"}),
    ("wp.download", {"a.event.name": "e.download.begin", "a.download.url": "https://cdn.example.com/a.kpx"}),
    ("wp.download", {"a.event.name": "e.download.end", "a.download.url": "https://cdn.example.com/a.kpx"}),
    ("wp.product", {"a.event.name": "e.install.begin", "a.product.name": "Studio"}),
    ("wp.product", {"a.event.name": "e.install.error", "a.product.name": "Studio"}),
    ("wp.page", {"a.event.name": "e.page.destroy", "a.page.name": "Options"}),
    ("wp.setup", {"a.setup.result": "failed"}),
    # Opened again and never closed: a visit without a time.
    ("wp.page", {"a.event.name": "e.page.init", "a.page.name": "Welcome"}),
]


# Each clock: the time of every event of a run, in order (None: a time that
# cannot be read), one for each of EVENTS.
def steady(start, step_ms):
    first = at(start)
    return [first + datetime.timedelta(milliseconds=step_ms * i) for i in range(len(EVENTS))]


def shifted(start, step_ms, shifts):
    """steady, with each event from index i on shifted by shifts[i] ms."""
    times = steady(start, step_ms)
    total = 0
    for i in range(len(times)):
        total += shifts.get(i, 0)
        times[i] += datetime.timedelta(milliseconds=total)
    return times


DAY_MS = 24 * 3600 * 1000
CLOCKS = [
    ("steady", steady("2026-12-22T10:00:00.000", 1500)),
    ("steady, fast", steady("2026-12-22T11:00:00.000", 7)),
    ("back within the run", shifted("2026-12-22T12:00:00.000", 2000, {4: -30000, 7: 45000})),
    ("back before its first event", shifted("2026-12-22T12:30:00.000", 1000, {2: -600000})),
    ("jumps three hours", shifted("2026-12-22T13:00:00.000", 1000, {6: 3 * 3600 * 1000})),
    ("jumps one day to the same minute", shifted("2026-12-22T14:00:00.000", 1000, {5: DAY_MS})),
    ("across midnight", steady("2026-12-22T23:59:58.250", 700)),
    ("across a year", steady("2026-12-31T23:59:55.900", 1100)),
    ("across a leap day", steady("2028-02-28T23:59:59.000", 8 * 3600 * 1000)),
    ("a time that cannot be read", steady("2026-12-23T09:00:00.000", 2500)),
]
UNREADABLE_AT = 3  # the event of "a time that cannot be read" whose time is garbled


def stamp(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (moment.microsecond // 1000)


def event_file(number, times, unreadable):
    lines = []
    for i, ((name, attributes), moment) in enumerate(zip(EVENTS, times)):
        time = "not a time" if i == unreadable else stamp(moment)
        lines.append(json.dumps({"event": {"facets": {"component": {"attributes": attributes, "name": name,
                                                                    "type": "waypoint"}},
                                           "scope": 35, "type": 9},
                                 "sequence": i + 1, "session_id": "s-%d" % number, "time": time},
                                separators=(",", ":")))
    return ("\n".join(lines) + "\n").encode("utf-8")


LOG_LINES = ["wpPageInit;Welcome;", "wpPageDestroy;Welcome;", "wpPageInit;Options;",
             "DownloadBegin;https://cdn.example.com/a.kpx;", "DownloadEnd;https://cdn.example.com/a.kpx;",
             "InstallBegin;Studio;", "InstallError;Studio;", "wpPageDestroy;Options;",
             "SETUP;a.setup.result;failed;", "wpPageInit;Welcome;"]
LOG_ABSENT = (0, 3)  # the phase events, which the library does not log
LOG_NOT_EVENTS = LOG_ABSENT + (10,)  # nor is an attribute of the setup waypoint an event


def log_file(times):
    """The same run as the library logs it, to the second."""
    times = [t for i, t in enumerate(times) if i not in LOG_ABSENT]
    text = "".join("%d/%d/%d; %d:%d:%d; %s\r\n" % (t.month, t.day, t.year, t.hour, t.minute, t.second, line)
                   for t, line in zip(times, LOG_LINES))
    return text.encode("utf-16-le")


class Model:
    """What the clocks say: a clock set back stands still, a time that cannot
    be read is the time before it. absent: events the file does not hold."""

    def __init__(self, times, unreadable, absent=()):
        latest, self.ms = None, []
        for i, moment in enumerate(times):
            if i != unreadable and i not in absent:
                ms = int(moment.timestamp() * 1000 + 0.5)
                latest = ms if latest is None else max(latest, ms)
            self.ms.append(latest)
        first = next(int(t.timestamp() * 1000 + 0.5) for i, t in enumerate(times)
                     if i != unreadable and i not in absent)
        self.run = self.ms[-1] - first
        self.initialization = None if absent else self.ms[3] - self.ms[0]
        self.welcome = self.ms[2] - self.ms[1]
        self.options = self.ms[9] - self.ms[4]


def make_runs(folder):
    """The runs and what their clocks say: [(file, Model)]."""
    folder.mkdir(parents=True)
    made = []
    for number, (name, times) in enumerate(CLOCKS, 1):
        unreadable = UNREADABLE_AT if name == "a time that cannot be read" else None
        file = "%02d-%s.events.jsonl" % (number, name.replace(" ", "-").replace(",", ""))
        (folder / file).write_bytes(event_file(number, times, unreadable))
        made.append((file, Model(times, unreadable)))
    times = [t.replace(microsecond=0) for t in steady("2026-12-31T23:59:58.000", 1000)]
    (folder / "99-across-a-year.Setup_VKT.log").write_bytes(log_file(times))
    made.append(("99-across-a-year.Setup_VKT.log", Model(times, None, LOG_NOT_EVENTS)))
    return made


def load(tables, failures):
    rows = {}
    for path in sorted(tables.glob("*.csv")):
        try:
            table = read_table(path.read_bytes())
        except (CsvBroken, UnicodeDecodeError) as broken:
            failures.append("%s: %s" % (path.name, broken))
            continue
        rows[path.name] = [dict(zip(table[0], row)) for row in table[1:]]
    return rows


def text_of(element):
    return element.text + "".join(text_of(c) for c in element.children)


def cells(row):
    """The texts of a row's cells, links and all."""
    return [text_of(c).strip() for c in row.children if c.tag == "td"]


def compare(failures, where, pairs):
    """pairs: (what, from the table, from the page)."""
    for what, table, page in pairs:
        if table != page:
            failures.append("%s: %s is %r in the table, %r on the page" % (where, what, table, page))


def result_text(kind, result):
    """A result as the page names it."""
    named = {"not given": "(no result given)", "no destroy": "(ended before Destroy)"}
    return result if kind == "given" else named[kind]


def matched_rows(failures, rows, table, dom, cls, attribute, key_of):
    """Each row of a table with the cells of the page's row of the same key
    (key_of the table's row, the attribute of the page's); a row of either
    without the other is a failure."""
    shown = {r.attrs.get(attribute): cells(r) for r in dom.with_class(cls)}
    for row in rows[table]:
        key = key_of(row)
        c = shown.pop(key, None)
        if c is None:
            failures.append("%s %r of %s is not on the page" % (cls, key, table))
            continue
        yield key, row, c
    if shown:
        failures.append("%s rows on the page but not in %s: %s" % (cls, table, sorted(shown, key=str)))


def mean_text(row, mean_column, count_column):
    return "-" if row[count_column] == "0" else duration_text(int(row[mean_column]))


def check_tables_against_page(rows, dom, failures):
    runs = int(next(e for e in dom.with_class("runs") if e.tag == "span").attrs["data-runs"])
    if runs != len(rows["runs.csv"]):
        failures.append("the page counts %d runs, runs.csv lists %d" % (runs, len(rows["runs.csv"])))

    for key, row, c in matched_rows(failures, rows, "runs.csv", dom, "run", "data-run", lambda r: r["run"]):
        compare(failures, "run " + key, [
            ("the file", row["file"], c[1]), ("the kind", row["kind"], c[2]), ("the events", row["events"], c[3]),
            ("the result", result_text(row["result_kind"], row["result"]), c[4]),
            ("the duration", duration_text(int(row["duration_ms"])) if row["duration_ms"] else "-", c[5]),
            ("the last page", row["last_page"], c[6]), ("the pages reached", row["pages_reached"], c[7]),
            ("the downloads not done", row["downloads_not_done"], c[8]),
            ("the installs failed", row["installs_failed"], c[9]), ("the lines left out", row["lines_left_out"], c[10]),
        ])

    for key, row, c in matched_rows(failures, rows, "results.csv", dom, "result", "data-result",
                                    lambda r: result_text(r["kind"], r["result"])):
        compare(failures, "result " + key, [("the runs", row["runs"], c[1]),
                                            ("the share", share_text(int(row["runs"]), runs), c[2])])

    for key, row, c in matched_rows(failures, rows, "pages.csv", dom, "page", "data-page", lambda r: r["page"]):
        compare(failures, "page " + key, [
            ("the runs reached", row["runs_reached"], c[1]),
            ("the share", share_text(int(row["runs_reached"]), runs), c[2]),
            ("the last page of", row["last_page_of"], c[4]), ("the visits", row["visits"], c[5]),
            ("the mean time", mean_text(row, "mean_ms", "timed_visits"), c[6])])

    for key, row, c in matched_rows(failures, rows, "hosts.csv", dom, "host", "data-host", lambda r: r["host"]):
        columns = ["runs", "attempts", "errors", "retries", "pauses", "fallbacks", "cancelled", "done"]
        done = share_text(int(row["done"]), int(row["attempts"])) if row["attempts"] != "0" else "-"
        compare(failures, "host " + key,
                [(k, row[k], c[i + 1]) for i, k in enumerate(columns)] + [("the share done", done, c[9])])

    for key, row, c in matched_rows(failures, rows, "products.csv", dom, "product", "data-product",
                                    lambda r: r["product"] if r["is_product"] == "1" else None):
        codes = ", ".join(code + (" \u00d7%d" % n if n > 1 else "")
                          for code, n in json.loads(row["error_codes"]).items())
        columns = ["runs", "begun", "ended", "failed", "cancelled", "solution_waypoints"]
        compare(failures, "product %r" % key, [(k, row[k], c[i + 1]) for i, k in enumerate(columns)] + [
            ("the codes", codes, c[7]), ("solution_offered", row["solution_offered"], c[8]),
            ("solution_accepted", row["solution_accepted"], c[9])])

    for key, row, c in matched_rows(failures, rows, "durations.csv", dom, "duration", "data-what",
                                    lambda r: r["what"]):
        compare(failures, "duration " + key, [
            ("the count", row["count"], c[1]), ("the shortest", duration_text(int(row["shortest_ms"])), c[2]),
            ("the mean", duration_text(int(row["mean_ms"])), c[3]),
            ("the longest", duration_text(int(row["longest_ms"])), c[4])])

    bands = dom.with_class("band-of-runs")
    table = rows["duration-bands.csv"]
    if len(bands) != len(table):
        failures.append("%d bands on the page, %d in duration-bands.csv" % (len(bands), len(table)))
    for band, row in zip(bands, table):
        upper = "< " + bound_text(int(row["below_s"])) if row["below_s"] else None
        label = upper or "\u2265 " + bound_text(int(row["from_s"]))
        title = "%s runs from %s %s" % (row["runs"], bound_text(int(row["from_s"])), label)
        compare(failures, "band from %s s" % row["from_s"], [
            ("the runs", row["runs"], band.attrs.get("data-runs")),
            ("the title", title, band.child("title").text if band.child("title") else None)])


def check_tables_against_clocks(rows, made, failures):
    by_file = {r["file"]: r for r in rows["runs.csv"]}
    for file, model in made:
        row = by_file.get(file)
        if row is None:
            failures.append("%s has no row in runs.csv" % file)
            continue
        if row["duration_ms"] != str(model.run):
            failures.append("%s: runs.csv says it took %s ms, its clock %d ms" % (file, row["duration_ms"], model.run))
    models = [m for _, m in made]

    def summed(values):
        return len(values), min(values), sum(values) // len(values), max(values)

    want = {"whole run": summed([m.run for m in models]),
            "initialization phase": summed([m.initialization for m in models if m.initialization is not None])}
    expected = dict(want)
    for row in rows["durations.csv"]:
        got = (int(row["count"]), int(row["shortest_ms"]), int(row["mean_ms"]), int(row["longest_ms"]))
        if row["what"] in want and got != want.pop(row["what"]):
            failures.append("durations.csv %s: %s, the clocks say count, shortest, mean, longest %s" % (
                row["what"], got, expected[row["what"]]))
    if want:
        failures.append("durations.csv has no rows for %s" % sorted(want))
    del expected
    pages = {r["page"]: r for r in rows["pages.csv"]}
    for name, values in (("Welcome", [m.welcome for m in models]), ("Options", [m.options for m in models])):
        row = pages.get(name, {})
        if row.get("timed_visits") != str(len(values)) or row.get("mean_ms") != str(sum(values) // len(values)):
            failures.append("pages.csv %s: %s, the clocks say %d timed visits of %d ms on average" % (
                name, row, len(values), sum(values) // len(values)))
    bands = [0] * (len(BAND_SECONDS) + 1)
    for m in models:
        bands[next((i for i, b in enumerate(BAND_SECONDS) if m.run < b * 1000), len(BAND_SECONDS))] += 1
    got = [int(r["runs"]) for r in rows["duration-bands.csv"]]
    if got != bands:
        failures.append("duration-bands.csv counts %s, the clocks say %s" % (got, bands))


def check(build, scratch, failures):
    made = make_runs(scratch / "runs")
    page = scratch / "out" / "summary.html"
    tables = scratch / "out" / "tables"
    page.parent.mkdir()
    command = [str(build / "wine-run"), str(build / "bin" / "vktview.exe"), "--summary",
               windows_path(scratch / "runs"), "--html", windows_path(page), "--csv", windows_path(tables)]
    code, out, err = run_captured(command, scratch, "vktview", TOOL_TIMEOUT)
    if code != 0:
        raise CheckFailed("vktview --summary exited with %d: %s" % (code, err))
    rows = load(tables, failures)
    if len(rows) != 9:
        raise CheckFailed("the tables read: %s" % sorted(rows))
    if len(rows["runs.csv"]) != len(made):
        failures.append("runs.csv lists %d runs, %d were made" % (len(rows["runs.csv"]), len(made)))
    check_tables_against_page(rows, Dom(page.read_text(encoding="utf-8")), failures)
    check_tables_against_clocks(rows, made, failures)


if __name__ == "__main__":
    sys.exit(run_check("tables against the page", "tables-check-", check, (UnicodeDecodeError, KeyError, IndexError)))
