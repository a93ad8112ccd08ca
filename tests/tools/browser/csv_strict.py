"""A reader of the summary's CSV tables that tells the spellings of a field
apart, where Python's csv module reads "a;b" and a;b the same. The tables
promise RFC 4180 with CR LF record ends, and quotes around every field that
holds a comma, a quote, a line break or ";" (the separator of spreadsheets
in many locales): a table that breaks the promise raises CsvBroken.

    rows = read_table(data)   # [[field text, ...], ...]
"""

MUST_QUOTE = ",\";\r\n"


class CsvBroken(Exception):
    pass


def read_fields(data):
    """The records of the bytes as lists of (text, quoted)."""
    text = data.decode("utf-8")  # raises on anything else
    records, record = [], []
    at, end = 0, len(text)
    if not text.endswith("\r\n"):
        raise CsvBroken("the table does not end with CR LF")
    while at < end:
        if text[at] == '"':
            at += 1
            field = []
            while True:
                close = text.find('"', at)
                if close < 0:
                    raise CsvBroken("record %d: a quoted field never ends" % (len(records) + 1))
                field.append(text[at:close])
                if text.startswith('""', close):
                    field.append('"')
                    at = close + 2
                    continue
                at = close + 1
                break
            value, quoted = "".join(field), True
        else:
            stop = at
            while stop < end and text[stop] not in ",\r\n":
                stop += 1
            value, quoted = text[at:stop], False
            at = stop
        record.append((value, quoted))
        if text.startswith(",", at):
            at += 1
        elif text.startswith("\r\n", at):
            at += 2
            records.append(record)
            record = []
        else:
            raise CsvBroken("record %d, field %d: %r is followed by %r, not by a separator or CR LF" % (
                len(records) + 1, len(record), value, text[at:at + 1]))
    return records


def read_table(data):
    """The records of a table as lists of texts, after checking that every
    field that must be quoted is, and that no bare field holds a quote."""
    records = read_fields(data)
    for number, record in enumerate(records, 1):
        for column, (value, quoted) in enumerate(record, 1):
            if not quoted and any(c in value for c in MUST_QUOTE):
                raise CsvBroken("record %d, field %d: %r is not quoted" % (number, column, value))
    return [[value for value, _ in record] for record in records]


def check_reader():
    """The reader itself, on the spellings it must tell apart; raises
    AssertionError when it reads any of them wrongly."""
    assert read_table(b'a,"b;c","d,""e"""\r\n"x\r\ny",\r\n') == [["a", "b;c", 'd,"e"'], ["x\r\ny", ""]]
    for broken in (b"a;b\r\n", b'a"b\r\n', b'"a"b\r\n', b'"a\r\n', b"a\r\nb", b"a\nb\r\n"):
        try:
            read_table(broken)
        except CsvBroken:
            continue
        raise AssertionError("the strict reader took %r" % broken)
