"""One table of hostile texts along every road a text takes: each text is put
into every kind of file the tools read (an event file, the same re-saved as
UTF-16LE, a diagnostic log, the same re-saved as UTF-8, and a scenario that
vktreplay runs through the library, whose event file and log are read in
turn) as a page name, a product name and a set-up result, and in event files
as a phase name too. The summary of all
of them is written with its run pages and every CSV table, and each output is
checked: a valid text arrives whole, each byte that is not UTF-8 and each
lone surrogate becomes one U+FFFD (a page also shows the control characters
HTML cannot hold as U+FFFD), and every table is UTF-8 with its fields quoted
as promised.

    text_paths_check.py --build BUILD

Exits 0 when every check passed, 1 with the failures listed otherwise.
"""

import json
import pathlib
import re
import shutil
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_main import run_check  # noqa: E402
from csv_strict import CsvBroken, read_table  # noqa: E402
from page_check import TOOL_TIMEOUT, CheckFailed, Dom, run_captured, windows_path  # noqa: E402

BLOCK = 64 * 1024  # the read block of the file readers, which a character must cross whole
STREAMED = 1024 * 1024  # files larger than this are streamed by the summary, not read whole


class Text:
    """A hostile text: either raw UTF-8 bytes (invalid ones included) or a
    str that may hold lone surrogates."""

    def __init__(self, name, text=None, raw=None, split=False):
        self.name = name
        self.text = text
        self.raw = raw
        self.split = split  # placed across a read block
        self.tag = re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")

    def valid_unicode(self):
        return self.raw is None and not re.search(r"[\ud800-\udfff]", self.text)

    def log_safe(self):
        """The log's fields are ended by ";" and its lines by CR LF: a text
        holding either cannot travel in a log unchanged."""
        shown = self.raw.decode("utf-8", "replace") if self.raw is not None else self.text
        return not re.search(r"[;\r\n]", shown)

    def mended(self):
        """As every output gives it: each byte that starts no UTF-8 sequence
        and each lone surrogate replaced by one U+FFFD."""
        if self.raw is None:
            return re.sub(r"[\ud800-\udfff]", "\ufffd", self.text)
        out, at = [], 0
        while at < len(self.raw):
            for length in (1, 2, 3, 4):
                try:
                    point = self.raw[at:at + length].decode("utf-8")
                except UnicodeDecodeError:
                    continue
                out.append(point)
                at += length
                break
            else:
                out.append("\ufffd")
                at += 1
        return "".join(out)

    def on_page(self):
        """As a page shows it: HTML holds no C0 control but tab and line
        ends, and no DEL; line ends compared as a browser reads them."""
        return html_lines(re.sub(r"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]", "\ufffd", self.mended()))

    def json_string(self):
        """The text as a JSON string in UTF-8 bytes: raw bytes as they are,
        lone surrogates as escapes."""
        if self.raw is not None:
            body = re.sub(rb'["\\\x00-\x1f]', lambda m: b"\\u%04x" % m.group()[0], self.raw)
            return b'"' + body + b'"'
        text = json.dumps(self.text, ensure_ascii=False)
        text = re.sub(r"[\ud800-\udfff]", lambda m: "\\u%04x" % ord(m.group()), text)
        return text.encode("utf-8")

    def log_units(self):
        """The text as the library writes it in its UTF-16LE log."""
        return self.text.encode("utf-16-le", "surrogatepass")


TEXTS = [
    Text("outside the BMP", "clef \U0001D11E face \U0001F600 end"),
    Text("an emoji across a read block", "split \U0001F600 block", split=True),
    Text("overlong UTF-8", raw=b"over \xc0\xaf long \xe0\x80\xaf end"),
    Text("truncated UTF-8", raw=b"cut \xe2\x82 mid \xf0\x9f\x98 end"),
    Text("a surrogate spelt in UTF-8", raw=b"cesu \xed\xa0\x80 end"),
    Text("lone surrogates", "lone \ud800 high \udfff low"),
    Text("C0 controls", "bell \x07 esc \x1b del \x7f tab \t end"),
    Text("C1 controls", "next \x85 csi \x9b end"),
    Text("separators and quotes", "a;b, \"c\" and 'd'"),
    Text("CR LF", "first\r\nsecond"),
]


def html_lines(text):
    return text.replace("\r\n", "\n").replace("\r", "\n")


# --- the files --------------------------------------------------------------

def event_line(sequence, second, name, attributes):
    """One event line; the name and each attribute value are JSON string bytes."""
    fields = b",".join(json.dumps(k).encode() + b":" + v for k, v in attributes.items())
    return (b'{"event":{"facets":{"component":{"attributes":{' + fields + b'},"name":' + name +
            b',"type":"waypoint"}},"scope":35,"type":9},"sequence":%d,"session_id":"s-1",' % sequence +
            b'"time":"2026-12-22T10:%02d:%02d.000Z"}\n' % (second // 60, second % 60))


def padding_event(sequence, length):
    return event_line(sequence, 0, b'"wp.custom"', {"a.pad": json.dumps("x" * length).encode()})


def events_file(text):
    """A page, a product and a result named by the text, and a phase (only an
    event file can name a phase: the library sends three it names itself)."""
    value = text.json_string()
    return [event_line(1, 1, b'"wp.setup.' + value[1:-1] + b'.begin"', {}),
            event_line(2, 2, b'"wp.page"', {"a.event.name": b'"e.page.init"', "a.page.name": value}),
            event_line(3, 3, b'"wp.product"', {"a.event.name": b'"e.install.begin"', "a.product.name": value}),
            event_line(4, 4, b'"wp.product"', {"a.event.name": b'"e.install.end"', "a.product.name": value}),
            event_line(5, 5, b'"wp.setup.' + value[1:-1] + b'.end"', {}),
            event_line(6, 6, b'"wp.setup"', {"a.setup.result": value})]


def padded(head, body, marker, pad, step):
    """head + padding + body + padding. With a marker (bytes in body), the
    padding before body is sized so that the marker begins two bytes before
    the end of the first read block, which begins after the byte-order mark
    (head); the padding after it makes the file one the summary streams.
    pad(n) is one padding line, n * step bytes longer than pad(0)."""
    if marker is None:
        return head + body
    target = BLOCK - 2 - body.index(marker)
    before = b""
    full = pad(4000)
    while target - len(before) - len(full) >= len(pad(0)):
        before += full
    rest = target - len(before) - len(pad(0))
    if rest < 0 or rest % step:
        raise CheckFailed("cannot place the marker across the block: %d bytes left" % rest)
    before += pad(rest // step)
    data = head + before + body
    if len(before) + body.index(marker) != BLOCK - 2:
        raise CheckFailed("the marker is not where it was meant to be")
    while len(data) <= STREAMED:
        data += full
    return data


LOG_TEXTS = ["wpPageInit;%s;", "InstallBegin;%s;", "InstallEnd;%s;", "SETUP;a.setup.result;%s;"]
LOG_ENDING = ["Destroy;", "CommitSetupWaypoint;"]


def log_line(second, line):
    return "12/22/2026; 10:0:%d; %s\r\n" % (second, line)


def log_padding(n):
    return log_line(0, "wpInfoLinkClicked;%s;" % ("x" * n))


def carriers(text):
    """Each file kind that can hold the text: (kind, file name, bytes)."""
    made = []
    emoji = "\U0001F600"
    marker = emoji if text.split else None
    body = b"".join(events_file(text))
    # An event file as the SDK writes it, in UTF-8.
    made.append(("events-utf8", text.tag + ".events.jsonl",
                 padded(b"", body, marker and marker.encode("utf-8"), lambda n: padding_event(1, n), 1)))
    if text.raw is None:
        # The same file re-saved as UTF-16LE with a byte-order mark.
        wide = body.decode("utf-8").encode("utf-16-le")
        made.append(("events-utf16", text.tag + ".utf16.events.jsonl",
                     padded(b"\xff\xfe", wide, marker and marker.encode("utf-16-le"),
                            lambda n: padding_event(1, n).decode().encode("utf-16-le"), 2)))
    if not text.log_safe():
        return made
    if text.raw is None:
        # The library's own log: UTF-16LE without a mark.
        units = b"".join(log_line(i + 1, t).encode("utf-16-le").replace("%s".encode("utf-16-le"), text.log_units())
                         for i, t in enumerate(LOG_TEXTS))
        units += "".join(log_line(9, t) for t in LOG_ENDING).encode("utf-16-le")
        made.append(("log-utf16", text.tag + ".Setup_VKT.log",
                     padded(b"", units, marker and marker.encode("utf-16-le"),
                            lambda n: log_padding(n).encode("utf-16-le"), 2)))
    if text.raw is not None or text.valid_unicode():
        # The log re-saved as UTF-8 with a mark, which can hold bytes that are not UTF-8.
        raw = text.raw if text.raw is not None else text.text.encode("utf-8")
        body = b"".join(log_line(i + 1, t).encode().replace(b"%s", raw) for i, t in enumerate(LOG_TEXTS))
        body += "".join(log_line(9, t) for t in LOG_ENDING).encode()
        made.append(("log-utf8", text.tag + ".utf8.Setup_VKT.log",
                     padded(b"\xef\xbb\xbf", body, marker and marker.encode("utf-8"),
                            lambda n: log_padding(n).encode(), 1)))
    return made


def scenario(text):
    calls = [{"call": "Initialize", "whitelistPath": "$whitelist", "enableLog": True},
             {"call": "wpPageInit", "pageName": text.text},
             {"call": "InstallBegin", "productName": text.text},
             {"call": "InstallEnd", "productName": text.text},
             {"call": "AddAttributeToSetup", "name": "a.setup.result", "value": text.text},
             {"call": "Destroy"}]
    return json.dumps({"description": "hostile text: " + text.name,
                       "config": {"value1": "TextPaths", "value2": "1", "value3": "Stable", "value4": "en-US",
                                  "value5": ""},
                       "whitelist": "<whitelist/>", "calls": calls}, ensure_ascii=False).encode("utf-8")


# --- the run ----------------------------------------------------------------

def tool(build, exe, args, scratch, name):
    command = [str(build / "wine-run"), str(build / "bin" / exe)] + args
    return run_captured(command, scratch, name, TOOL_TIMEOUT)


def make_runs(build, scratch, folder, failures):
    """Every carrier of every text under folder; gives [(kind, relative file, text)]."""
    made = []
    for text in TEXTS:
        for kind, name, data in carriers(text):
            (folder / kind).mkdir(parents=True, exist_ok=True)
            (folder / kind / name).write_bytes(data)
            made.append((kind, kind + "\\" + name, text))
        if not text.valid_unicode():
            continue
        # The scenario: through the library and the SDK into an event file and a log.
        run = scratch / ("replay-" + text.tag)
        (scratch / (text.tag + ".json")).write_bytes(scenario(text))
        page = scratch / ("replay-" + text.tag + ".html")
        code, out, err = tool(build, "vktreplay.exe", ["--out", windows_path(run), "--html", windows_path(page),
                                                       windows_path(scratch / (text.tag + ".json"))],
                              scratch, "vktreplay-" + text.tag)
        if code != 0:
            failures.append("%s: vktreplay exited with %d: %s" % (text.name, code, err))
            continue
        check_run_page(Dom(page.read_text(encoding="utf-8")), text, "the replay's page of " + text.name, failures)
        events = list((run / "appdata" / "Kestrova" / "VKTSDK" / "Events").glob("*-*.events.jsonl"))
        if len(events) != 1:
            failures.append("%s: the replay left %d session event files" % (text.name, len(events)))
        else:
            (folder / "scenario-events").mkdir(exist_ok=True)
            shutil.copy(events[0], folder / "scenario-events" / (text.tag + ".events.jsonl"))
            made.append(("scenario-events", "scenario-events\\" + text.tag + ".events.jsonl", text))
        if text.log_safe():
            (folder / "scenario-log").mkdir(exist_ok=True)
            shutil.copy(run / "temp" / "Setup_VKT.log", folder / "scenario-log" / (text.tag + ".Setup_VKT.log"))
            made.append(("scenario-log", "scenario-log\\" + text.tag + ".Setup_VKT.log", text))
    return made


def values(dom, cls, attribute):
    return {html_lines(e.attrs[attribute]) for e in dom.with_class(cls) if attribute in e.attrs}


def check_run_page(dom, text, where, failures):
    shown = text.on_page()
    if shown not in values(dom, "span", "data-page") | values(dom, "mark", "data-page"):
        failures.append("%s: no page named %r, but %s" % (where, shown, sorted(values(dom, "span", "data-page"))))
    if shown not in html_lines("".join(dom.texts)):
        failures.append("%s: %r is not shown as text" % (where, shown))


def check(build, scratch, failures):
    folder = scratch / "runs"
    made = make_runs(build, scratch, folder, failures)
    page = scratch / "out" / "summary.html"
    tables = scratch / "out" / "tables"
    page.parent.mkdir()
    code, out, err = tool(build, "vktview.exe", ["--summary", windows_path(folder), "--html", windows_path(page),
                                                 "--csv", windows_path(tables)], scratch, "vktview")
    if code != 0:
        raise CheckFailed("vktview --summary exited with %d: %s" % (code, err))
    if "Read %d runs from %d files" % (len(made), len(made)) not in out:
        failures.append("the summary did not read every file as a run: %s %s" % (out, err))

    t = {}
    for path in sorted(tables.glob("*.csv")):
        try:
            t[path.name] = read_table(path.read_bytes())
        except (CsvBroken, UnicodeDecodeError) as broken:
            failures.append("%s: %s" % (path.name, broken))
    rows = {name: [dict(zip(r[0], row)) for row in r[1:]] for name, r in t.items() if r}
    if len(rows) != 9:
        raise CheckFailed("the tables read: %s" % sorted(rows))
    summary = Dom(page.read_text(encoding="utf-8"))
    runs = {r["file"]: r for r in rows["runs.csv"]}
    events = {}
    for r in rows["events.csv"]:
        events.setdefault(r["run"], []).append(json.loads(r["attributes"]))

    for kind, file, text in made:
        where = "%s (%s)" % (text.name, file)
        want, shown = text.mended(), text.on_page()
        row = runs.get(file)
        if row is None:
            failures.append("%s: no row in runs.csv" % where)
            continue
        if row["last_page"] != want or row["result"] != want:
            failures.append("%s: runs.csv last page %r, result %r; expected %r" % (
                where, row["last_page"], row["result"], want))
        sent = events.get(row["run"], [])
        for key in ("a.page.name", "a.product.name", "a.setup.result"):
            if not any(e.get(key) == want for e in sent):
                failures.append("%s: events.csv has no %s %r, but %s" % (
                    where, key, want, sorted({e[key] for e in sent if key in e})))
        run_page = page.parent / row["page"]
        if not run_page.is_file():
            failures.append("%s: its run page %r is missing" % (where, row["page"]))
        else:
            check_run_page(Dom(run_page.read_text(encoding="utf-8")), text, where + " run page", failures)
        if not kind.startswith("scenario"):
            # The page of one run (--view) reads the file with readers of its own.
            viewed = scratch / ("view-%s-%s.html" % (kind, text.tag))
            code, out, err = tool(build, "vktview.exe", ["--view", windows_path(folder / file.replace("\\", "/")),
                                                         "--html", windows_path(viewed)], scratch, "view")
            if code != 0:
                failures.append("%s: vktview --view exited with %d: %s" % (where, code, err))
            else:
                check_run_page(Dom(viewed.read_text(encoding="utf-8")), text, where + " --view", failures)

    for text in TEXTS:
        want, shown = text.mended(), text.on_page()
        for cls, attribute, table, column in (("page", "data-page", "pages.csv", "page"),
                                              ("product", "data-product", "products.csv", "product"),
                                              ("result", "data-result", "results.csv", "result")):
            if shown not in values(summary, cls, attribute):
                failures.append("%s: the summary page has no %s %r" % (text.name, cls, shown))
            if want not in {r[column] for r in rows[table]}:
                failures.append("%s: %s has no %s %r" % (text.name, table, column, want))
        phases = {html_lines(e.attrs["data-what"]) for e in summary.with_class("duration") if "data-what" in e.attrs}
        if shown + " phase" not in phases:
            failures.append("%s: the summary page has no phase %r, but %s" % (text.name, shown, sorted(phases)))
        if want + " phase" not in {r["what"] for r in rows["durations.csv"]}:
            failures.append("%s: durations.csv has no phase %r" % (text.name, want))
        if shown not in html_lines("".join(summary.texts)):
            failures.append("%s: the summary page does not show %r as text" % (text.name, shown))


if __name__ == "__main__":
    sys.exit(run_check("text paths", "text-paths-", check, (UnicodeDecodeError,)))
