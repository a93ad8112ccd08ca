#!/usr/bin/env python3
"""A throw-away RFC 3161 time-stamp server on 127.0.0.1, for the signing tests.

    timestamp-server.py FOLDER PORT_FILE [MODE]

FOLDER holds tsa.pem, tsa.key and tsa.cnf (make-certificates.sh writes
them). The server listens on a free port, writes it to PORT_FILE once it
listens, and answers each POST with `openssl ts -reply`, as a time-stamp
authority does. MODE makes it fail as real servers do:

    answer      every request answered (the default)
    error       every request answered with HTTP 500
    garbage     every request answered with bytes that are no reply
    silent      requests accepted and never answered
    answer-N    the first N requests answered, then HTTP 500

Every request is counted in FOLDER/requests. It runs until it is killed, or
until the test that started it is gone (killed at a time limit, say), so
that no server outlives its test.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time

folder, port_file = sys.argv[1], sys.argv[2]
mode = sys.argv[3] if len(sys.argv) > 3 else "answer"
answered = 0


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        global answered
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(os.path.join(folder, "requests"), "a") as requests:
            requests.write(self.headers.get("Content-Type", "") + "\n")
        if mode == "silent":
            threading.Event().wait()
        if mode == "garbage":
            return self.reply(200, b"this is no time-stamp reply")
        limit = int(mode.split("-")[1]) if mode.startswith("answer-") else None
        if mode == "error" or (limit is not None and answered >= limit):
            return self.reply(500, b"time-stamp service unavailable", "text/plain")
        with tempfile.TemporaryDirectory(dir=folder) as scratch:
            query_file = os.path.join(scratch, "query.tsq")
            reply_file = os.path.join(scratch, "reply.tsr")
            with open(query_file, "wb") as out:
                out.write(query)
            made = subprocess.run(
                ["openssl", "ts", "-reply", "-config", os.path.join(folder, "tsa.cnf"),
                 "-queryfile", query_file, "-inkey", os.path.join(folder, "tsa.key"),
                 "-signer", os.path.join(folder, "tsa.pem"), "-out", reply_file],
                cwd=folder, capture_output=True)
            if made.returncode != 0:
                sys.stderr.write(made.stderr.decode(errors="replace"))
                return self.reply(500, b"openssl ts -reply failed", "text/plain")
            with open(reply_file, "rb") as reply:
                answered += 1
                return self.reply(200, reply.read())

    def reply(self, status, body, content_type="application/timestamp-reply"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def stop_with_parent(parent):
    while os.getppid() == parent:
        time.sleep(1)
    os._exit(0)


threading.Thread(target=stop_with_parent, args=(os.getppid(),), daemon=True).start()
# Threads, so that a silent answer holds only its own request.
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), TimeStampHandler)
server.daemon_threads = True
with open(port_file + ".part", "w") as out:
    out.write(str(server.server_address[1]))
os.replace(port_file + ".part", port_file)
server.serve_forever()
