"""Host-side checks of the page vktreplay draws, in a real browser.

Chromium is a Linux program, so these checks run on the host: vktreplay.exe
runs under the build's Wine prefix (through the build's wine-run), then
headless Chromium loads the page it wrote, once to dump the DOM after layout
and once to take a screenshot.

    page_check.py full-setup     --build BUILD
    page_check.py hostile-texts  --build BUILD
    page_check.py full-setup-log --build BUILD   (the same run drawn from its diagnostic log)
    page_check.py hostile-log    --build BUILD

Exits 0 when every check passed, 1 with the failures listed otherwise. A
missing Chromium is a failure, never a skip.
"""

import argparse
import html.parser
import json
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WINDOW_HEIGHT = 1000
BROWSER_TIMEOUT = 90  # seconds for one Chromium run
TOOL_TIMEOUT = 120    # seconds for one vktreplay run


class CheckFailed(Exception):
    pass


def windows_path(path):
    # Wine maps Z: to the Unix root.
    return "Z:" + str(path).replace("/", "\\")


def run_captured(command, scratch, name, timeout):
    """Exit code, stdout and stderr of a command. The output goes through
    files, not pipes: a Wine server or browser helper that outlives the
    command keeps its handles open, and a pipe would then never end."""
    out, err = scratch / (name + ".out"), scratch / (name + ".err")
    with open(out, "wb") as out_file, open(err, "wb") as err_file:
        code = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out_file, stderr=err_file,
                              timeout=timeout, cwd=scratch).returncode
    return code, out.read_bytes().decode("utf-8"), err.read_bytes().decode("utf-8", "replace")


def run_tool(build, args, scratch):
    command = [str(build / "wine-run"), str(build / "bin" / "vktreplay.exe")] + args
    return run_captured(command, scratch, "vktreplay", TOOL_TIMEOUT)


def browser():
    found = shutil.which("chromium")
    if not found:
        raise CheckFailed("chromium is not installed (Debian package chromium; scripts/test.sh installs it)")
    return found


def run_browser(page, scratch, extra):
    run = len(list(scratch.glob("browser-*.out")))
    command = [browser(), "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
               "--disable-extensions", "--disable-background-networking", "--hide-scrollbars",
               "--user-data-dir=" + str(scratch / ("browser-profile-%d" % run))] + extra + [page.as_uri()]
    code, out, _ = run_captured(command, scratch, "browser-%d" % run, BROWSER_TIMEOUT)
    if code != 0:
        raise CheckFailed("chromium exited with %d (see %s)" % (code, scratch / ("browser-%d.err" % run)))
    return out


def dump_dom(page, scratch):
    # Scripting stays on: headless Chromium dumps the DOM and takes the
    # screenshot through it. The page has none of its own (check_markup).
    return run_browser(page, scratch, ["--dump-dom"])


def screenshot(page, scratch, window):
    png = scratch / "page.png"
    run_browser(page, scratch, ["--screenshot=" + str(png), "--window-size=%d,%d" % window])
    if not png.is_file():
        raise CheckFailed("chromium wrote no screenshot")
    return png.read_bytes()


class Element:
    def __init__(self, tag, attrs, parent):
        self.tag = tag
        self.attrs = dict(attrs)
        self.parent = parent
        self.children = []
        self.text = ""

    def classes(self):
        return self.attrs.get("class", "").split()

    def child(self, tag):
        return next((c for c in self.children if c.tag == tag), None)


VOID = {"meta", "br", "img", "input", "link", "hr", "area", "base", "col", "embed", "source", "track", "wbr"}


class Dom(html.parser.HTMLParser):
    """The elements in document order and every text node, as a browser's
    parser would see them (character references resolved)."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.root = Element("#document", [], None)
        self.current = self.root
        self.elements = []
        self.texts = []
        self.feed(text)
        self.close()

    def handle_starttag(self, tag, attrs):
        element = Element(tag, attrs, self.current)
        self.current.children.append(element)
        self.elements.append(element)
        if tag not in VOID:
            self.current = element

    def handle_startendtag(self, tag, attrs):
        element = Element(tag, attrs, self.current)
        self.current.children.append(element)
        self.elements.append(element)

    def handle_endtag(self, tag):
        node = self.current
        while node is not self.root and node.tag != tag:
            node = node.parent
        if node is not self.root:
            self.current = node.parent

    def handle_data(self, data):
        self.texts.append(data)
        self.current.text += data

    def with_class(self, name):
        return [e for e in self.elements if name in e.classes()]


def number(element, name):
    return float(element.attrs[name])


def translate_x(element):
    match = re.fullmatch(r"translate\(([-0-9.]+) ([-0-9.]+)\)", element.attrs.get("transform", ""))
    if not match:
        raise CheckFailed("mark %s has no translate()" % element.attrs)
    return float(match.group(1))


def rect_range(element):
    rect = element.child("rect")
    if rect is None:
        raise CheckFailed("%s has no rect" % element.attrs)
    return number(rect, "x"), number(rect, "x") + number(rect, "width")


def position(element, name):
    value = element.attrs.get(name)
    return int(value) if value is not None else None


def title_of(element):
    title = element.child("title")
    return title.text if title is not None else ""


# --- the picture of examples/full-setup.json --------------------------------

STUDIO = "https://downloads.example.com/studio-pro/4.2.0/StudioPro_x86.kpx"
BROWSER_CDN = "https://downloads.example.com/asset-browser/4.2.0/AssetBrowser_x86.kpx"
MIRROR = "https://mirror.example.com/asset-browser/4.2.0/AssetBrowser_x86.kpx"

# (phase, begin, end) by event position; the run's event file is checked to agree.
EXPECTED_BANDS = [("initialization", 1, 6), ("configuration", 7, 28), ("installation", 29, 51)]
EXPECTED_SPANS = [("Welcome", 2, 5, [3, 4]), ("License", 8, 13, [9, 10, 11, 12]),
                  ("Options", 14, 27, list(range(15, 27))), ("Progress", 30, 50, [47, 48, 49])]
# (lane kind, lane, begin, end, outcome, marks of the lane)
EXPECTED_BARS = [("download", STUDIO, 31, 34, "done", [32, 33]),
                 ("download", BROWSER_CDN, 35, None, "failed", [36, 37, 38]),
                 ("download", MIRROR, 40, 41, "done", [39]),
                 ("install", "Studio Pro", 42, 43, "done", []),
                 ("install", "Asset Browser", 44, 45, "failed", [])]
EXPECTED_OTHER_MARKS = [46]
EXPECTED_TABLES = [52, 53, 54, 55]


def read_event_file(run):
    folder = run / "appdata" / "Kestrova" / "VKTSDK" / "Events"
    files = [f for f in folder.glob("*.events.jsonl")]
    if len(files) != 1:
        raise CheckFailed("expected one event file in %s, found %s" % (folder, files))
    return [json.loads(line) for line in files[0].read_text(encoding="utf-8").splitlines() if line]


def component(event):
    return event["event"]["facets"]["component"]


def check_expectations_match_events(events, failures):
    """The hard-coded picture must describe the run the tool really made."""
    def name(i):
        return component(events[i - 1])["name"]

    def attr(i, key):
        return component(events[i - 1]).get("attributes", {}).get(key)

    if len(events) != 55:
        failures.append("the event file has %d events, not 55" % len(events))
        return
    for phase, begin, end in EXPECTED_BANDS:
        if name(begin) != "wp.setup.%s.begin" % phase or name(end) != "wp.setup.%s.end" % phase:
            failures.append("events %d and %d are not the %s phase" % (begin, end, phase))
    for page, begin, end, _ in EXPECTED_SPANS:
        if (attr(begin, "a.event.name"), attr(begin, "a.page.name")) != ("e.page.init", page) or \
                (attr(end, "a.event.name"), attr(end, "a.page.name")) != ("e.page.destroy", page):
            failures.append("events %d and %d are not page %s" % (begin, end, page))
    for kind, lane, begin, end, _, marks in EXPECTED_BARS:
        key = "a.download.url" if kind == "download" else "a.product.name"
        for i in [begin] + ([end] if end else []) + marks:
            if attr(i, key) != lane:
                failures.append("event %d is not of %s %s" % (i, kind, lane))
    for i in EXPECTED_TABLES:
        if name(i) not in ("wp.setup", "wp.product", "wp.solution.over.error") or attr(i, "a.event.name"):
            failures.append("event %d is not a waypoint sent at Destroy" % i)


def check_full_setup_dom(dom, events, failures):
    def ranges(elements):
        return [(position(e, "data-begin"), position(e, "data-end")) for e in elements]

    bands = dom.with_class("band")
    got = [(b.attrs.get("data-phase"), position(b, "data-begin"), position(b, "data-end")) for b in bands]
    if got != EXPECTED_BANDS:
        failures.append("bands %s, expected %s" % (got, EXPECTED_BANDS))

    spans = dom.with_class("span")
    got = [(s.attrs.get("data-page"), position(s, "data-begin"), position(s, "data-end")) for s in spans]
    expected = [(page, begin, end) for page, begin, end, _ in EXPECTED_SPANS]
    if got != expected:
        failures.append("spans %s, expected %s" % (got, expected))

    bars = dom.with_class("bar")
    got = [(b.classes()[1], position(b, "data-begin"), position(b, "data-end"), b.attrs.get("data-outcome"))
           for b in bars]
    expected = [(kind, begin, end, outcome) for kind, _, begin, end, outcome, _ in EXPECTED_BARS]
    if got != expected:
        failures.append("bars %s, expected %s" % (got, expected))

    # Marks, lane by lane in document order: each page's, each bar's, the others'.
    lanes = [e for e in dom.with_class("lane")]
    got = [[position(m, "data-event") for m in lane.children if "mark" in m.classes()] for lane in lanes]
    expected = [marks for *_, marks in EXPECTED_SPANS] + [marks for *_, marks in EXPECTED_BARS] + \
        [EXPECTED_OTHER_MARKS]
    if got != expected:
        failures.append("marks by lane %s, expected %s" % (got, expected))

    tables = [position(t, "data-event") for t in dom.elements if t.tag == "table" and "waypoint" in t.classes()]
    if tables != EXPECTED_TABLES:
        failures.append("waypoint tables %s, expected %s" % (tables, EXPECTED_TABLES))

    # Every event is drawn once: as an edge of a band, span or bar, a mark or a table.
    drawn = [i for pair in ranges(bands + spans + bars) for i in pair if i is not None]
    drawn += [position(m, "data-event") for m in dom.with_class("mark")] + tables
    if sorted(drawn) != list(range(1, len(events) + 1)):
        failures.append("events drawn %s are not each of 1..%d once" % (sorted(drawn), len(events)))

    # Each mark is its event: its component, and its attributes on hover.
    for mark in dom.with_class("mark"):
        i = position(mark, "data-event")
        event = component(events[i - 1])
        if mark.attrs.get("data-kind") != event["name"]:
            failures.append("mark %d is %s, the event is %s" % (i, mark.attrs.get("data-kind"), event["name"]))
        title = title_of(mark)
        for key, value in event.get("attributes", {}).items():
            if key != "a.event.name" and "%s = %s" % (key, value) not in title:
                failures.append("mark %d does not show %s = %s on hover: %r" % (i, key, value, title))

    # One time axis: every event further right than the one before, far
    # enough apart that no mark hides another, even at the same millisecond.
    x = {}
    for element in bands + spans + bars:
        left, right = rect_range(element)
        if position(element, "data-begin"):
            x[position(element, "data-begin")] = left
        if position(element, "data-end"):
            x[position(element, "data-end")] = right
    for mark in dom.with_class("mark"):
        x[position(mark, "data-event")] = translate_x(mark)
    ordered = [x[i] for i in sorted(x)]
    for i in range(1, len(ordered)):
        if ordered[i] - ordered[i - 1] < 10:
            failures.append("events %d and %d are %.1f px apart" % (sorted(x)[i - 1], sorted(x)[i],
                                                                      ordered[i] - ordered[i - 1]))
    # A page's marks lie inside its span.
    for span, lane in zip(spans, lanes):
        left, right = rect_range(span)
        for mark in [m for m in lane.children if "mark" in m.classes()]:
            if not left < translate_x(mark) < right:
                failures.append("mark %d lies outside page %s" % (position(mark, "data-event"),
                                                                 span.attrs.get("data-page")))


def png_pixels(data):
    """Width, height and rows of RGB(A) pixels of an 8-bit, non-interlaced PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise CheckFailed("the screenshot is not a PNG")
    at, chunks, idat = 8, {}, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise CheckFailed("unexpected PNG format: depth %d, colour type %d, interlace %d" % (depth, colour,
                                                                                            interlace))
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def check_screenshot(data, window, failures):
    width, height, channels, rows = png_pixels(data)
    if (width, height) != window:
        failures.append("the screenshot is %dx%d, not %dx%d" % (width, height, *window))
    counts = {}
    for row in rows:
        for i in range(0, len(row), channels):
            pixel = row[i:i + 3]
            counts[pixel] = counts.get(pixel, 0) + 1
    background = max(counts.values())
    drawn = 1 - background / (width * height)
    # The bands, bars and marks give many colours and cover a good part of the picture.
    if len(counts) < 20 or drawn < 0.05:
        failures.append("the screenshot looks blank: %d colours, %.1f%% not background" % (len(counts),
                                                                                          drawn * 100))
    # The failed download and install are drawn in red.
    if counts.get(bytes([0xD6, 0x28, 0x28]), 0) < 50:
        failures.append("no red of a failure in the screenshot")


def full_setup(build, scratch, failures):
    run = scratch / "run"
    page = scratch / "full-setup.html"
    scenario = build / "bin" / "replay-data" / "examples" / "full-setup.json"
    code, out, err = run_tool(build, ["--out", windows_path(run), "--html", windows_path(page),
                                      windows_path(scenario)], scratch)
    if code != 0:
        raise CheckFailed("vktreplay exited with %d: %s" % (code, err))
    if "Page: " + windows_path(page) not in out:
        failures.append("vktreplay did not say where the page is: %s" % out)
    events = read_event_file(run)
    check_expectations_match_events(events, failures)
    check_markup(Dom(page.read_text(encoding="utf-8")), "file", failures)
    dom = Dom(dump_dom(page, scratch))
    check_full_setup_dom(dom, events, failures)
    # The window holds the whole time line, however the run's times spread it.
    timeline = next((e for e in dom.elements if e.tag == "svg" and "timeline" in e.classes()), None)
    if timeline is None:
        raise CheckFailed("the page has no time line")
    window = (max(1600, int(float(timeline.attrs["width"])) + 100), WINDOW_HEIGHT)
    check_screenshot(screenshot(page, scratch, window), window, failures)


# --- hostile texts -----------------------------------------------------------

HOSTILE = [
    '<script>document.title="owned"</script>',
    "</title><img src=x onerror=alert(1)>",
    "Tom & Jerry's \"Page\" &amp; &lt;b&gt;",
    '"><svg onload=alert(1)><!--',
    "]]></svg></g><b>bold</b>",
    "https://evil.example/?a=1&b=<2>&c='3'\"x",
    "<style>body{display:none}</style>",
    'wp."><style>body{display:none}</style><g class="x',
]
TWO_LINES = HOSTILE[2] + "\nand a second line"
ALLOWED_TAGS = {"html", "head", "meta", "title", "style", "body", "h1", "h2", "p", "ul", "li", "div", "span",
                "svg", "g", "rect", "line", "text", "circle", "path", "table", "caption", "tbody", "tr", "th",
                "td"}
ALLOWED_ATTRIBUTES = {"lang", "charset", "http-equiv", "content", "class", "xmlns", "width", "height", "viewbox",
                      "role", "aria-label", "x", "y", "x1", "x2", "y1", "y2", "rx", "r", "d", "transform", "fill",
                      "colspan"}


def hostile_event_file():
    """Lines an installer could have sent: every text a page can show, hostile."""
    h = HOSTILE
    time = ["2026-12-22T10:00:0%d.000Z" % i for i in range(10)]

    def line(sequence, name, attributes, when, session="s-1"):
        return json.dumps({"session_id": session, "sequence": sequence, "time": when,
                           "event": {"type": 9, "scope": 35, "facets": {"component": {
                               "type": "waypoint", "name": name, "attributes": attributes}}}})

    lines = [
        line(1, "wp.setup." + h[4] + ".begin", {}, time[0], session=h[3]),
        line(2, "wp.page", {"a.event.name": "e.page.init", "a.page.name": h[0]}, time[1]),
        line(3, "wp.button", {"a.button.caption": h[1], "a." + h[2]: h[6]}, time[1]),
        line(4, "wp.infolink", {"a.infolink.link": h[5]}, h[4]),
        line(5, "wp.download", {"a.event.name": "e.download.begin", "a.download.url": h[5]}, time[2]),
        line(6, "wp.download", {"a.event.name": "e.download.error", "a.download.url": h[5],
                                "a.download.errmsg": h[2]}, time[3]),
        line(7, "wp.product", {"a.event.name": "e.install.begin", "a.product.name": h[3]}, time[4]),
        line(8, "wp.product", {"a.event.name": "e.install.error", "a.product.name": h[3],
                               "a.install.errmsg": h[0]}, time[5]),
        line(9, "wp." + h[1], {"a.custom": h[4]}, time[5]),
        "<html>not an event</html>",
        # A component name, a phase and a page name that would each leave an
        # attribute value through their quotes; the page name on two lines.
        line(14, h[7], {"a.note": h[2]}, time[5]),
        line(15, "wp.setup." + h[3] + ".begin", {}, time[5]),
        line(16, "wp.page", {"a.event.name": "e.page.init", "a.page.name": TWO_LINES}, time[5]),
        line(10, "wp.page", {"a.event.name": "e.page.destroy", "a.page.name": h[0]}, time[6]),
        line(11, "wp.setup", {"a.setup.mode": h[6], "a." + h[0]: h[1]}, time[7]),
        line(12, "wp.product", {"a.product.name": h[2], "a.product.note": "bad\x01control"}, time[7]),
        line(13, "wp.solution.over.error", {"a.solution.offered": h[3]}, time[8]),
    ]
    data = "\n".join(lines).encode("utf-8")
    # A byte that is not UTF-8 inside a text, and a last line cut short.
    data = data.replace(b"bad\\u0001control", b"bad\\u0001control \xff byte")
    return data + b'\n{"session_id": "s-1", "sequence": 17, "ti'


def check_markup(dom, where, failures):
    """Only the page's own vocabulary: no script, no handler, no reference to
    anything outside the file."""
    for element in dom.elements:
        if element.tag not in ALLOWED_TAGS:
            failures.append("%s: an element <%s> %s" % (where, element.tag, element.attrs))
        for name in element.attrs:
            if name not in ALLOWED_ATTRIBUTES and not name.startswith("data-"):
                failures.append("%s: an attribute %s on <%s>" % (where, name, element.tag))


def check_only_text(dom, where, failures):
    check_markup(dom, where, failures)
    text = "\n".join(dom.texts)
    for hostile in HOSTILE:
        if hostile not in text:
            failures.append("%s: %r is not shown as text" % (where, hostile))
    # Control characters and bytes that are not UTF-8 show as U+FFFD.
    if "bad\ufffdcontrol \ufffd byte" not in text:
        failures.append("%s: the control character and the stray byte are not shown as U+FFFD" % where)
    if "line 10: not a JSON object" not in text or "line 18: not a JSON object" not in text:
        failures.append("%s: the lines left out are not named" % where)


def hostile_texts(build, scratch, failures):
    events = scratch / "hostile.events.jsonl"
    events.write_bytes(hostile_event_file())
    page = scratch / "hostile.html"
    code, out, err = run_tool(build, ["--view", windows_path(events), "--html", windows_path(page)], scratch)
    if code != 0:
        raise CheckFailed("vktreplay --view exited with %d: %s" % (code, err))
    if "Read 16 events" not in out:
        failures.append("vktreplay did not read 16 events: %s" % out)
    for line in ("line 10: not a JSON object", "line 18: not a JSON object"):
        if line not in err:
            failures.append("vktreplay did not name %s on stderr: %s" % (line, err))
    # What the tool wrote, and what the browser made of it.
    for where, dom in (("file", Dom(page.read_text(encoding="utf-8"))), ("browser", Dom(dump_dom(page, scratch)))):
        check_only_text(dom, where, failures)
        check_hostile_attributes(dom, where, failures)
    drawn = len(dom.with_class("mark")) + len(dom.with_class("band")) + len(dom.with_class("span")) + \
        len(dom.with_class("bar"))
    if drawn == 0:
        failures.append("the hostile page draws nothing")
    # A text that left its attribute could hide the whole page with a style.
    timeline = next((e for e in dom.elements if e.tag == "svg" and "timeline" in e.classes()), None)
    if timeline is None:
        raise CheckFailed("the hostile page has no time line")
    window = (max(1600, int(float(timeline.attrs["width"])) + 100), WINDOW_HEIGHT)
    check_screenshot(screenshot(page, scratch, window), window, failures)


def check_hostile_attributes(dom, where, failures):
    """Each hostile text written into an attribute comes back whole as its
    value, and the page's style sheet stays its only one."""
    h = HOSTILE
    expected = {"data-kind": ("mark", {"wp.button", "wp.infolink", "wp.download", "wp." + h[1], h[7]}),
                "data-page": ("span", {h[0], TWO_LINES}),
                "data-phase": ("band", {h[4], h[3]})}
    for name, (cls, values) in expected.items():
        got = {e.attrs.get(name) for e in dom.with_class(cls)}
        if got != values:
            failures.append("%s: %s of the %ss %r, expected %r" % (where, name, cls, sorted(map(str, got)),
                                                                    sorted(values)))
    # Class names are the page's own words: no text of the events becomes one.
    for element in dom.elements:
        for word in element.classes():
            if not re.fullmatch(r"[a-z][a-z0-9-]*", word):
                failures.append("%s: a class %r on <%s>" % (where, word, element.tag))
    styles = [e for e in dom.elements if e.tag == "style"]
    if len(styles) != 1 or styles[0].parent.tag != "head":
        failures.append("%s: %d style elements, expected the page's own one" % (where, len(styles)))


# --- the page drawn from the diagnostic log ---------------------------------

def lane_title(lane):
    label = next((c for c in lane.children if c.tag == "text" and "lane-label" in c.classes()), None)
    return title_of(label) if label is not None else ""


def log_picture(dom):
    """What a page shows, in terms a diagnostic log can give: its pages with
    their marks, its bars with their outcomes and marks, and the waypoint
    tables with their attributes, all in document order. Accordion marks are
    of "wp.accordion": the log does not say whether it opened."""
    def kind(mark):
        name = mark.attrs.get("data-kind")
        return "wp.accordion" if name in ("wp.accordion.open", "wp.accordion.close") else name

    lanes = []
    for lane in dom.with_class("lane"):
        bars = [(b.attrs.get("data-outcome"), b.attrs.get("data-begin") is not None,
                 b.attrs.get("data-end") is not None)
                for b in lane.children if "span" in b.classes() or "bar" in b.classes()]
        marks = [kind(m) for m in lane.children if "mark" in m.classes()]
        lanes.append((lane.attrs.get("data-lane-kind"), lane_title(lane), bars, marks))
    tables = []
    for table in [t for t in dom.elements if t.tag == "table" and "waypoint" in t.classes()]:
        rows = {}
        for row in [e for e in dom.elements if e.tag == "tr" and is_inside(e, table)]:
            th, td = row.child("th"), row.child("td")
            if th is not None and td is not None and not th.text.startswith("a.product.configured."):
                rows[th.text] = td.text
        tables.append((table.attrs.get("data-kind"), rows))
    return lanes, tables


def is_inside(element, ancestor):
    while element is not None:
        if element is ancestor:
            return True
        element = element.parent
    return False


def full_setup_log(build, scratch, failures):
    run = scratch / "run"
    events_page, log_page = scratch / "from-events.html", scratch / "from-log.html"
    scenario = build / "bin" / "replay-data" / "examples" / "full-setup.json"
    code, out, err = run_tool(build, ["--out", windows_path(run), "--html", windows_path(events_page),
                                      windows_path(scenario)], scratch)
    if code != 0:
        raise CheckFailed("vktreplay exited with %d: %s" % (code, err))
    log = run / "temp" / "Setup_VKT.log"
    code, out, err = run_tool(build, ["--view", windows_path(log), "--html", windows_path(log_page)], scratch)
    if code != 0:
        raise CheckFailed("vktreplay --view of the log exited with %d: %s" % (code, err))
    if "Read 49 events from" not in out or "diagnostic log" not in out:
        failures.append("vktreplay did not read the log's 49 events: %s" % out)
    check_markup(Dom(log_page.read_text(encoding="utf-8")), "file", failures)
    from_events, from_log = Dom(dump_dom(events_page, scratch)), Dom(dump_dom(log_page, scratch))

    # The same picture, less the phases, which the log does not hold.
    if len(from_events.with_class("band")) != 3 or from_log.with_class("band"):
        failures.append("bands: %d from the events, %d from the log (expected 3 and 0)" %
                        (len(from_events.with_class("band")), len(from_log.with_class("band"))))
    events_lanes, events_tables = log_picture(from_events)
    log_lanes, log_tables = log_picture(from_log)
    if log_lanes != events_lanes:
        failures.append("lanes from the log %s differ from the event file's %s" % (log_lanes, events_lanes))
    if log_tables != events_tables:
        failures.append("waypoints from the log %s differ from the event file's %s" % (log_tables, events_tables))
    pages = [title for kind, title, *_ in log_lanes if kind == "page"]
    if pages != ["page " + p for p, *_ in EXPECTED_SPANS]:
        failures.append("pages from the log %s, expected %s" % (pages, [p for p, *_ in EXPECTED_SPANS]))

    # Every event once, at the log's one-second times.
    drawn = [position(e, n) for e in from_log.with_class("span") + from_log.with_class("bar")
             for n in ("data-begin", "data-end") if position(e, n)]
    drawn += [position(m, "data-event") for m in from_log.with_class("mark")]
    drawn += [position(t, "data-event") for t in from_log.elements if t.tag == "table"]
    if sorted(drawn) != list(range(1, 50)):
        failures.append("events drawn from the log %s are not each of 1..49 once" % sorted(drawn))
    for mark in from_log.with_class("mark"):
        if not re.search(r" at \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\n", title_of(mark)):
            failures.append("mark %s does not show its second: %r" % (mark.attrs.get("data-event"),
                                                                       title_of(mark)))
            break
    text = "\n".join(from_log.texts)
    if "Drawn from the diagnostic log" not in text or "session" in " ".join(
            e.text for e in from_log.elements if "summary" in e.classes()):
        failures.append("the page does not say it is drawn from the log, or names a session")
    timeline = next((e for e in from_log.elements if e.tag == "svg" and "timeline" in e.classes()), None)
    if timeline is None:
        raise CheckFailed("the page of the log has no time line")
    window = (max(1600, int(float(timeline.attrs["width"])) + 100), WINDOW_HEIGHT)
    check_screenshot(screenshot(log_page, scratch, window), window, failures)


def hostile_log():
    """A log of hostile texts, one of them ambiguous, a line that is not the
    library's, and a last line cut mid-character."""
    h = HOSTILE
    lines = ["wpPageInit;%s;" % h[0], "wpButtonClicked;%s;Push;Checked;" % h[1],
             "wpComboBoxChanged;%s;%s;" % (h[6], h[2]), "DownloadBegin;%s;" % h[5],
             "DownloadError;%s;%s;" % (h[5], h[3]), "InstallBegin;%s;" % h[4],
             "InstallError;%s;" % h[4], "wpPageDestroy;%s;" % h[0], "SETUP;a.%s;%s;" % (h[3], h[1]),
             "wpTabClicked;%s;" % h[7], "Destroy;", "CommitSetupWaypoint;"]
    text = "".join("12/22/2026; 10:0:%d; %s\r\n" % (i, line) for i, line in enumerate(lines))
    text = text.replace("InstallBegin", "<script>alert(1)</script>;x;\r\n12/22/2026; 10:0:5; InstallBegin", 1)
    return text.encode("utf-16-le") + "12/22/2026; 10:0:9; wpDownloadSP".encode("utf-16-le")[:-1]


def hostile_log_texts(build, scratch, failures):
    log = scratch / "Setup_VKT.log"
    log.write_bytes(hostile_log())
    page = scratch / "hostile-log.html"
    code, out, err = run_tool(build, ["--view", windows_path(log), "--html", windows_path(page)], scratch)
    if code != 0:
        raise CheckFailed("vktreplay --view of the hostile log exited with %d: %s" % (code, err))
    for where, dom in (("file", Dom(page.read_text(encoding="utf-8"))), ("browser", Dom(dump_dom(page, scratch)))):
        check_markup(dom, where, failures)
        text = "\n".join(dom.texts)
        for hostile in HOSTILE:
            if hostile not in text:
                failures.append("%s: %r is not shown as text" % (where, hostile))
        for named in ("line 6: unknown text", "line 14: cut short", "line 14: the file ends in the middle",
                      "read with a guess: line 3: ambiguous wpComboBoxChanged"):
            if named not in text:
                failures.append("%s: %r is not named on the page" % (where, named))
        if len(dom.with_class("mark")) + len(dom.with_class("span")) + len(dom.with_class("bar")) == 0:
            failures.append("%s: the hostile log's page draws nothing" % where)


CHECKS = {"full-setup": full_setup, "hostile-texts": hostile_texts, "full-setup-log": full_setup_log,
          "hostile-log": hostile_log_texts}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=sorted(CHECKS))
    parser.add_argument("--build", required=True, type=pathlib.Path)
    args = parser.parse_args()
    build = args.build.resolve()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="page-check-", dir=build))
    failures = []
    try:
        CHECKS[args.check](build, scratch, failures)
    except (CheckFailed, subprocess.TimeoutExpired) as problem:
        failures.append(str(problem))
    if failures:
        print("FAILED %s (files kept in %s):" % (args.check, scratch))
        for failure in failures:
            print("  " + failure)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    print("passed %s" % args.check)
    return 0


if __name__ == "__main__":
    sys.exit(main())
