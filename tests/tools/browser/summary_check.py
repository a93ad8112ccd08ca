"""A summary over a generated folder of runs with known counts, checked in
headless Chromium: vktreplay --summary runs under the build's Wine prefix,
Chromium loads the page it wrote, and every count the page shows is compared
with what the generator put into the runs. The links of the list of runs
must lead to each run's own page.

    summary_check.py --build BUILD

Exits 0 when every check passed, 1 with the failures listed otherwise. A
missing Chromium is a failure, never a skip.
"""

import json
import pathlib
import random
import sys
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_main import run_check  # noqa: E402
from page_check import (ALLOWED_ATTRIBUTES, ALLOWED_TAGS, CheckFailed, Dom, dump_dom,  # noqa: E402
                        run_tool, windows_path)

RUNS = 48
PAGES = ["Welcome", "License", "Options", "Progress", "Finish"]
TIPS = "Tips & \"<Tricks>\" 'n' more"  # met after Welcome by some runs: a page new to the order, hostile
CDN = "cdn.example.com"
MIRROR = "mirror.example.com"
# The second holds what CSV and spreadsheets give a meaning to: a comma, quotes and ";";
# the third only ";", which the tables quote for spreadsheets that split at it.
PRODUCTS = ["Studio Pro", 'Asset Browser, "Lite"; x86', "Help; Docs"]
# An error text that only the events carry, with a line break as well.
ERROR_TEXT = 'reset, "again";\r\nby peer'

CODES = ["1603", "1618"]


class Run:
    """One generated run: its event-file lines and what it should count."""

    def __init__(self, number):
        self.number = number
        self.lines = []
        self.second = 0
        self.session = "session-%04d" % number

    def event(self, name, attributes=None, scope=35):
        self.second += 1
        self.lines.append(json.dumps({
            "event": {"facets": {"component": {"attributes": attributes or {}, "name": name, "type": "waypoint"}},
                      "scope": scope, "type": 9},
            "sequence": len(self.lines) + 1, "session_id": self.session,
            "time": "2026-12-22T%02d:%02d:%02d.000Z" % (self.second // 3600, self.second // 60 % 60,
                                                        self.second % 60)}, separators=(",", ":"),
            ensure_ascii=False))


class Expected:
    def __init__(self):
        self.results = {}
        self.reached = {}
        self.last = {}
        self.hosts = {h: dict(attempts=0, errors=0, retries=0, pauses=0, fallbacks=0, done=0) for h in (CDN, MIRROR)}
        self.products = {p: dict(begun=0, ended=0, failed=0, solutions=0, offered=0, accepted=0, codes={})
                         for p in PRODUCTS}

    def count(self, table, key, by=1):
        table[key] = table.get(key, 0) + by


def generate(folder):
    """The runs under folder (some in a subfolder), plus files that hold no
    run; gives the expected counts and the names of the skipped files and
    the line left out."""
    expected = Expected()
    runs = []
    for number in range(1, RUNS + 1):
        dice = random.Random(number)
        run = Run(number)
        stop = dice.randrange(1, len(PAGES) + 1)
        pages = PAGES[:stop]
        if number % 5 == 0:
            pages = pages[:1] + [TIPS] + pages[1:]
        failed = False
        for page in pages:
            run.event("wp.page", {"a.event.name": "e.page.init", "a.page.name": page})
            expected.count(expected.reached, page)
            if page == "Progress":
                failed = download_and_install(run, dice, expected)
            if page != pages[-1] or dice.random() < 0.5:
                run.event("wp.page", {"a.event.name": "e.page.destroy", "a.page.name": page})
        expected.count(expected.last, pages[-1])
        if number % 7 == 0:
            # Options opened twice in one run still counts as one run reaching it.
            run.event("wp.page", {"a.event.name": "e.page.init", "a.page.name": pages[-1]})
        if pages[-1] == "Finish" or number % 3 == 0:
            result = "failed" if failed else "success" if pages[-1] == "Finish" else None
            attributes = {"a.setup": "0"}
            if result:
                attributes["a.setup.result"] = result
            run.event("wp.setup", attributes, scope=37)
            expected.count(expected.results, result or "(no result given)")
        else:
            expected.count(expected.results, "(ended before Destroy)")
        runs.append(run)

    for run in runs:
        sub = folder / ("machine-%d" % (run.number % 3)) if run.number % 2 else folder
        sub.mkdir(parents=True, exist_ok=True)
        data = "\n".join(run.lines) + "\n"
        if run.number == 4:
            # A crash cut the last line short: named with its number, the rest read.
            data += '{"event":{"facets":'
        (sub / ("%s.events.jsonl" % run.session)).write_text(data, encoding="utf-8")
    (folder / "notes.txt").write_text("not a run\n", encoding="utf-8")
    (folder / "empty.jsonl").write_bytes(b"")
    (folder / "machine-1" / "binary.bin").write_bytes(bytes(random.Random(7).randrange(256) for _ in range(5000)))
    # A link back to the folder above: entered, it would count every run again (and again).
    (folder / "machine-2" / "loop").symlink_to("..", target_is_directory=True)
    # Run 4 lies in the folder itself; its cut line follows its events.
    return expected, runs, ["notes.txt", "empty.jsonl", "machine-1\\binary.bin"], len(runs[3].lines) + 1


def download_and_install(run, dice, expected):
    failed = False
    last_failed = None
    for product in PRODUCTS:
        url = "https://%s/%s.kpx" % (CDN, product.replace(" ", ""))
        mirror = "https://%s/%s.kpx" % (MIRROR, product.replace(" ", ""))
        run.event("wp.download", {"a.event.name": "e.download.begin", "a.download.url": url})
        expected.hosts[CDN]["attempts"] += 1
        way = dice.randrange(4)
        if way == 1:
            run.event("wp.download", {"a.event.name": "e.download.pause", "a.download.url": url})
            expected.hosts[CDN]["pauses"] += 1
        if way == 2:
            run.event("wp.download", {"a.event.name": "e.download.error", "a.download.url": url,
                                      "a.download.errmsg": ERROR_TEXT})
            run.event("wp.download", {"a.event.name": "e.download.retry", "a.download.url": url,
                                      "a.download.retry.times": "1"})
            run.event("wp.download", {"a.event.name": "e.download.fallback", "a.download.url": mirror,
                                      "a.download.fallback": "1"}, scope=36)
            run.event("wp.download", {"a.event.name": "e.download.begin", "a.download.url": mirror})
            run.event("wp.download", {"a.event.name": "e.download.end", "a.download.url": mirror})
            expected.hosts[CDN]["errors"] += 1
            expected.hosts[CDN]["retries"] += 1
            for key in ("fallbacks", "attempts", "done"):
                expected.hosts[MIRROR][key] += 1
        elif way == 3:
            run.event("wp.download", {"a.event.name": "e.download.cancel", "a.download.url": url})
            continue
        else:
            run.event("wp.download", {"a.event.name": "e.download.end", "a.download.url": url})
            expected.hosts[CDN]["done"] += 1
        run.event("wp.product", {"a.event.name": "e.install.begin", "a.product.name": product}, scope=36)
        expected.products[product]["begun"] += 1
        if dice.random() < 0.3:
            run.event("wp.product", {"a.event.name": "e.install.error", "a.product.name": product,
                                     "a.install.errmsg": "fatal"}, scope=36)
            expected.products[product]["failed"] += 1
            failed, last_failed = True, product
        else:
            run.event("wp.product", {"a.event.name": "e.install.end", "a.product.name": product}, scope=36)
            expected.products[product]["ended"] += 1
    if last_failed:
        code, offered, accepted = dice.choice(CODES), dice.random() < 0.7, dice.random() < 0.5
        attributes = {"a.solution.error.code": code, "a.solution.offered": "Retry" if offered else "0",
                      "a.solution.accepted": "1" if accepted else "0"}
        run.event("wp.solution.over.error", attributes, scope=37)
        row = expected.products[last_failed]
        row["solutions"] += 1
        row["offered"] += offered
        row["accepted"] += accepted
        row["codes"][code] = row["codes"].get(code, 0) + 1
    return failed


def share_text(part, whole):
    """A share as the page writes it: tenths of a percent, halves rounded up."""
    tenths = (2000 * part + whole) // (2 * whole)
    return "%d.%d%%" % (tenths // 10, tenths % 10)


def cells(row):
    return [c.text.strip() for c in row.children if c.tag == "td"]


def check_counts(dom, expected, failures):
    runs = next((e for e in dom.with_class("runs") if e.tag == "span"), None)
    if runs is None or runs.attrs.get("data-runs") != str(RUNS) or runs.text != "%d runs" % RUNS:
        failures.append("the page does not say %d runs: %s" % (RUNS, runs and runs.text))

    got = {r.attrs["data-result"]: (int(r.attrs["data-runs"]), cells(r)[1]) for r in dom.with_class("result")}
    want = {k: (v, str(v)) for k, v in expected.results.items()}
    if got != want:
        failures.append("results %s, expected %s" % (got, want))

    rows = dom.with_class("page")
    order = [r.attrs["data-page"] for r in rows]
    if order != ["Welcome", TIPS, "License", "Options", "Progress", "Finish"]:
        failures.append("pages in the order %s" % order)
    for row in rows:
        name = row.attrs["data-page"]
        shown = cells(row)
        want = [name, str(expected.reached.get(name, 0)), share_text(expected.reached.get(name, 0), RUNS),
                "", str(expected.last.get(name, 0))]
        if shown[:5] != want:
            failures.append("page row %s, expected %s" % (shown[:5], want))

    hosts = {r.attrs["data-host"]: cells(r) for r in dom.with_class("host")}
    if sorted(hosts) != [CDN, MIRROR]:
        failures.append("hosts %s" % sorted(hosts))
    for host, counts in expected.hosts.items():
        shown = hosts.get(host, [])
        want = [str(counts[k]) for k in ("attempts", "errors", "retries", "pauses", "fallbacks")]
        share = share_text(counts["done"], counts["attempts"]) if counts["attempts"] else "-"
        if shown[2:7] != want or shown[8:10] != [str(counts["done"]), share]:
            failures.append("host %s: %s, expected attempts..fallbacks %s, done %d (%s)" % (
                host, shown, want, counts["done"], share))

    products = {r.attrs.get("data-product"): cells(r) for r in dom.with_class("product")}
    for product, counts in expected.products.items():
        shown = products.get(product, [])
        codes = ", ".join(c + (" \u00d7%d" % n if n > 1 else "") for c, n in sorted(counts["codes"].items()))
        want = [product, None, str(counts["begun"]), str(counts["ended"]), str(counts["failed"]), "0",
                str(counts["solutions"]), codes, str(counts["offered"]), str(counts["accepted"])]
        if len(shown) != len(want) or any(w is not None and s != w for s, w in zip(shown, want)):
            failures.append("product %s: %s, expected %s" % (product, shown, want))


def check_runs_list(dom, page, runs, failures):
    rows = dom.with_class("run")
    if len(rows) != len(runs):
        failures.append("%d runs listed, %d made" % (len(rows), len(runs)))
    by_session = {run.session: run for run in runs}
    for row in rows:
        link = next((e for e in row.children[1].children if e.tag == "a"), None)
        if link is None:
            failures.append("run %s has no link" % row.attrs.get("data-run"))
            continue
        href = link.attrs.get("href", "")
        target = page.parent / urllib.parse.unquote(href)
        if "//" in href or ":" in href or not target.is_file():
            failures.append("run %s links to %r, which is not a page beside the summary" % (
                row.attrs.get("data-run"), href))
            continue
        run = by_session.get(pathlib.PureWindowsPath(link.text).stem.replace(".events", ""))
        events = int(row.attrs["data-events"])
        if run is None or events != len(run.lines):
            failures.append("run %s (%s) shows %d events" % (row.attrs.get("data-run"), link.text, events))
            continue
        run_page = Dom(target.read_text(encoding="utf-8"))
        if "%d events" % len(run.lines) not in "".join(run_page.texts):
            failures.append("the page of run %s does not show its %d events" % (link.text, len(run.lines)))


def check_markup(dom, failures):
    for element in dom.elements:
        if element.tag not in ALLOWED_TAGS | {"a", "h1", "h2"}:
            failures.append("an element <%s>" % element.tag)
        for name in element.attrs:
            if name not in ALLOWED_ATTRIBUTES | {"href"} and not name.startswith("data-"):
                failures.append("an attribute %s on <%s>" % (name, element.tag))
    text = "\n".join(dom.texts)
    if TIPS not in text:
        failures.append("the page name %r is not shown as text" % TIPS)


def summary(build, scratch, failures):
    folder = scratch / "runs"
    expected, runs, skipped, bad_line = generate(folder)
    page = scratch / "out" / "nightly.html"
    page.parent.mkdir()
    code, out, err = run_tool(build, ["--summary", windows_path(folder), "--html", windows_path(page)], scratch)
    if code != 0:
        raise CheckFailed("vktreplay --summary exited with %d: %s" % (code, err))
    if "Read %d runs from %d files" % (RUNS, RUNS + len(skipped)) not in out or \
            "Page: " + windows_path(page) not in out:
        failures.append("vktreplay did not say what it read and wrote: %s" % out)
    for name in skipped:
        if "%s\\%s holds no run" % (windows_path(folder), name) not in err:
            failures.append("the file %s with no run is not named on stderr: %s" % (name, err))
    bad_file = "%s\\%s" % (windows_path(folder), "session-0004.events.jsonl")
    if "%s: line %d: not a JSON object (left out)" % (bad_file, bad_line) not in err:
        failures.append("the cut line %d of run 4 is not named on stderr: %s" % (bad_line, err))
    check_markup(Dom(page.read_text(encoding="utf-8")), failures)
    dom = Dom(dump_dom(page, scratch))
    check_markup(dom, failures)
    check_counts(dom, expected, failures)
    check_runs_list(dom, page, runs, failures)
    left_out = "\n".join(e.text for e in dom.elements if e.tag == "li")
    if "session-0004.events.jsonl: line %d: not a JSON object" % bad_line not in left_out:
        failures.append("the page does not name the line left out")


if __name__ == "__main__":
    sys.exit(run_check("summary", "summary-check-", summary))
