#!/usr/bin/python3
"""qindrel-harvest as a user runs it, against the sample site on loopback.

The program reaches the sample site through a relay of this test that records every request and
can answer some paths itself (a robots.txt, a failing or slow page). What the window lists for
the same pages comes from window_rows, the window's own harvest code, so every row the program
writes is checked against the window's. Every process and server this test starts is stopped
when it ends.

usage: harvest_cli_process_test.py QINDREL_HARVEST SAMPLE_SITE WINDOW_ROWS [unittest arguments]
"""

import csv
import http.client
import http.server
import io
import json
import os
import pty
import re
import resource
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import openpyxl

CLI, SAMPLE_SITE, WINDOW_ROWS = sys.argv[1:4]
FIELDS = ["serial", "row_text", "title_prefix", "address", "city", "region", "category", "page"]
BOM = b"\xef\xbb\xbf"
RUN_TIMEOUT = 60
SEARCH_PATH = re.compile(r"^/search/category/(\d+)/10/(g\d+)r(\d+)p(\d+)$")
CITY_INDEX = {"2": 0, "1": 1, "7": 2, "4": 3}
CITY_NAME = {"2": "北京", "1": "上海", "7": "深圳", "4": "广州"}
# The environment of every program this test starts: no proxy of the machine's in the way.
PLAIN_ENV = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}


def search_pages(paths):
    """(city id, category, region, page) of each search request among `paths`, in order."""
    return [m.groups() for m in map(SEARCH_PATH.match, paths) if m]


class SampleSite:
    """The built sample site on a free loopback port."""

    def __init__(self):
        self.process = subprocess.Popen([SAMPLE_SITE, "127.0.0.1:0"], stdout=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, env=PLAIN_ENV)
        ready = select.select([self.process.stdout], [], [], 15)[0]
        line = self.process.stdout.readline().decode() if ready else ""
        match = re.search(r"http://([^/]+)/", line)
        if not match:
            self.stop()
            raise RuntimeError(f"the sample site did not start: {line!r}")
        self.host_port = match.group(1)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Relay:
    """A loopback HTTP server in front of the sample site. `answer(path, count)` may give
    (status, headers, body) or a callable that waits and then gives one, for the path's
    count-th request; None passes the request on to the sample site."""

    def __init__(self, upstream, answer=None):
        self.upstream = upstream
        self.answer = answer or (lambda path, count: None)
        self.requests = []  # (path, monotonic time, User-Agent)
        self.lock = threading.Lock()
        self.closing = threading.Event()
        relay = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with relay.lock:
                    count = sum(1 for path, _, _ in relay.requests if path == self.path) + 1
                    relay.requests.append((self.path, time.monotonic(), self.headers.get("User-Agent")))
                reply = relay.answer(self.path, count)
                if callable(reply):
                    reply = reply(relay.closing)
                if reply is None:
                    reply = relay.forward(self.path, self.headers.get("Cookie"))
                status, headers, body = reply
                try:
                    self.send_response(status)
                    for name, value in headers:
                        self.send_header(name, value)
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                except OSError:
                    pass  # the client left, as a stopped run does

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        self.thread.start()
        self.host_port = f"127.0.0.1:{self.server.server_address[1]}"

    def forward(self, path, cookie):
        host, port = self.upstream.rsplit(":", 1)
        connection = http.client.HTTPConnection(host, int(port), timeout=10)
        connection.request("GET", path, headers={"Cookie": cookie} if cookie else {})
        response = connection.getresponse()
        headers = [(n, v) for n, v in response.getheaders() if n.lower() in ("set-cookie", "content-type")]
        reply = (response.status, headers, response.read())
        connection.close()
        return reply

    def paths(self):
        with self.lock:
            return [path for path, _, _ in self.requests]

    def times(self):
        with self.lock:
            return [t for _, t, _ in self.requests]

    def agents(self):
        with self.lock:
            return {agent for _, _, agent in self.requests}

    def close(self):
        self.closing.set()
        self.server.shutdown()
        self.server.server_close()


def hold(seconds=30):
    """An answer that keeps the client waiting, until the relay closes or `seconds` pass."""
    def wait(closing):
        closing.wait(seconds)
        return 200, [], b""
    return wait


def result_page(addresses, title="上海火锅_上海徐汇区火锅推荐 - 街巷点评"):
    spans = "".join(f'<li>\n<span class="addr">{a}</span>\n</li>\n' for a in addresses)
    return f"<html><head><title>{title}</title></head><body><ul>\n{spans}</ul></body></html>\n".encode()


class Run:
    def __init__(self, returncode, stdout, stderr, seconds=0.0):
        self.returncode, self.stdout, self.stderr, self.seconds = returncode, stdout, stderr, seconds


def run_cli(args, **kwargs):
    start = time.monotonic()
    done = subprocess.run([CLI, *args], capture_output=True, timeout=RUN_TIMEOUT, env=PLAIN_ENV,
                          stdin=subprocess.DEVNULL, **kwargs)
    return Run(done.returncode, done.stdout, done.stderr.decode("utf-8", "replace"), time.monotonic() - start)


def read_csv(data, bom=True):
    """The records of CSV bytes, after checking the BOM and that every record is one CRLF line."""
    if bom:
        assert data.startswith(BOM), data[:20]
        data = data[len(BOM):]
    text = data.decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    assert rows[0] == FIELDS, rows[0]
    assert text.endswith("\r\n")
    assert text.count("\r\n") == len(rows), "a record over more than one line"
    return [dict(zip(FIELDS, row)) for row in rows[1:]]


class HarvestCliTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = SampleSite()

    @classmethod
    def tearDownClass(cls):
        cls.site.stop()

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.relays = []

    def tearDown(self):
        for relay in self.relays:
            relay.close()
        self.dir.cleanup()

    def relay(self, answer=None):
        relay = Relay(self.site.host_port, answer)
        self.relays.append(relay)
        return relay

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def window_rows(self, pages):
        """The window's column 1 for each (city id, category, region, page), as lists."""
        if not pages:
            return []
        env = dict(PLAIN_ENV, http_proxy=f"http://{self.site.host_port}", no_proxy="")
        args = [str(CITY_INDEX[pages[0][0]])]
        for city, category, region, page in pages:
            self.assertEqual(city, pages[0][0])
            args += [region, category, page]
        done = subprocess.run([WINDOW_ROWS, *args], capture_output=True, timeout=RUN_TIMEOUT, env=env, check=True)
        return [json.loads(line) for line in done.stdout.decode().splitlines()]

    def assertWindowsRows(self, records, requested):
        """The records are the window's rows of the requested pages, in order, field by field."""
        expected = []
        for (city, category, region, page), rows in zip(requested, self.window_rows(requested)):
            expected += [(row, CITY_NAME[city], region, category, page) for row in rows]
        got = [(r["row_text"], r["city"], r["region"], r["category"], r["page"]) for r in records]
        self.assertEqual(got, expected)
        self.assertEqual([r["serial"] for r in records], [str(n) for n in range(1, len(records) + 1)])
        for r in records:
            self.assertEqual(r["title_prefix"] + r["address"], r["row_text"])
            self.assertLessEqual(len(r["title_prefix"].encode("gb18030")), 10)

    def test_csv_rows_are_the_windows_rows_across_pages_and_searches(self):
        relay = self.relay()
        out = self.path("out.csv")
        run = run_cli(["--city", "上海", "--pages", "8", "--searches", "2", "--seed", "11", "--delay", "0",
                       "--site", relay.host_port, "-o", out])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, b"")
        self.assertNotIn("\r", run.stderr, "no progress line when standard error is no terminal")
        self.assertIn("失败 0 页", run.stderr)

        paths = relay.paths()
        self.assertEqual(paths[0], "/robots.txt")
        requested = search_pages(paths)
        self.assertEqual(len(requested), len(paths) - 1)
        # Two searches, each from page 1 until a page without addresses (the site has at most six).
        starts = [i for i, p in enumerate(requested) if p[3] == "1"]
        self.assertEqual(len(starts), 2)
        pages_of = [requested[starts[0]:starts[1]], requested[starts[1]:]]
        window = self.window_rows(requested)
        for search in pages_of:
            self.assertEqual([p[3] for p in search], [str(n) for n in range(1, len(search) + 1)])
            self.assertLess(len(search), 8)
        ends = [starts[1] - 1, len(requested) - 1]
        for i, rows in enumerate(window):
            self.assertEqual(rows == [], i in ends, requested[i])

        with open(out, "rb") as f:
            records = read_csv(f.read())
        self.assertWindowsRows(records, requested)
        self.assertIn(f"写出 {len(records)} 行", run.stderr)

    def test_three_pages_of_shanghai_read_by_pythons_csv_module(self):
        out = self.path("out.csv")
        run = run_cli(["--city", "上海", "--pages", "3", "--delay", "0", "--site", self.site.host_port, "-o", out])
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, encoding="utf-8-sig", newline="") as f:
            records = list(csv.DictReader(f))
        self.assertGreater(len(records), 0)
        region, category = records[0]["region"], records[0]["category"]
        self.assertWindowsRows(records, [("1", category, region, str(p)) for p in (1, 2, 3)])

    def test_every_format_and_encoding_gives_the_same_rows(self):
        relay = self.relay()
        common = ["--city", "深圳", "--pages", "2", "--searches", "2", "--seed", "4", "--delay", "0",
                  "--site", relay.host_port]
        baseline = run_cli(common)  # CSV with a BOM, on standard output
        self.assertEqual(baseline.returncode, 0, baseline.stderr)
        records = read_csv(baseline.stdout)
        self.assertWindowsRows(records, search_pages(relay.paths()))

        jsonl = run_cli(common + ["--format", "jsonl"])
        self.assertEqual(jsonl.returncode, 0, jsonl.stderr)
        self.assertFalse(jsonl.stdout.startswith(BOM))
        objects = [json.loads(line) for line in jsonl.stdout.decode().split("\n")[:-1]]
        self.assertTrue(jsonl.stdout.endswith(b"\n"))
        self.assertEqual([list(o) for o in objects], [FIELDS] * len(records))
        self.assertEqual([{k: str(v) for k, v in o.items()} for o in objects], records)
        self.assertIsInstance(objects[0]["serial"], int)

        tsv = run_cli(common + ["--format", "tsv"])
        self.assertEqual(tsv.returncode, 0, tsv.stderr)
        lines = tsv.stdout.decode().split("\n")
        self.assertEqual(lines[-1], "")
        self.assertEqual([line.split("\t") for line in lines[:-1]],
                         [FIELDS] + [[r[f] for f in FIELDS] for r in records])

        gb18030 = run_cli(common + ["--encoding", "gb18030"])
        self.assertEqual(gb18030.returncode, 0, gb18030.stderr)
        self.assertNotEqual(gb18030.stdout, baseline.stdout[len(BOM):])
        self.assertEqual(gb18030.stdout.decode("gb18030"), baseline.stdout[len(BOM):].decode("utf-8"))

    def test_cells_a_spreadsheet_would_take_for_formulas_are_guarded(self):
        formulas = ['=HYPERLINK("http://127.0.0.1/x","click")', "=1+1", "+1", "-1", "@A1", "\t=1", "徐汇区=1号"]
        page = result_page(formulas, title="=1+1火锅_上海")
        relay = self.relay(lambda path, count: (200, [], page) if path.endswith("p1") else None)
        for fmt, encoding, raw in (("csv", "utf-8-bom", False), ("csv", "gb18030", False), ("tsv", "utf-8", False),
                                   ("csv", "utf-8", True), ("jsonl", "utf-8", False)):
            with self.subTest(format=fmt, encoding=encoding, raw=raw):
                run = run_cli(["--format", fmt, "--encoding", encoding, "--delay", "0", "--site", relay.host_port,
                               *(["--raw-cells"] if raw else [])])
                self.assertEqual(run.returncode, 0, run.stderr)
                text = run.stdout.decode("gb18030" if encoding == "gb18030" else "utf-8-sig")
                if fmt == "jsonl":
                    records = [json.loads(line) for line in text.splitlines()]
                elif fmt == "tsv":
                    lines = [line.split("\t") for line in text.split("\n")[:-1]]
                    records = [dict(zip(FIELDS, [f.replace("\\t", "\t") for f in line])) for line in lines[1:]]
                else:
                    records = [dict(zip(FIELDS, row)) for row in list(csv.reader(io.StringIO(text, newline="")))[1:]]
                guard = "" if raw or fmt == "jsonl" else "'"
                self.assertEqual([r["address"] for r in records],
                                 [(a if a.startswith("徐") else guard + a) for a in formulas])
                self.assertEqual({r["title_prefix"] for r in records}, {guard + "=1+1火锅_"})
                self.assertTrue(all(r["row_text"] == guard + "=1+1火锅_" + a for r, a in zip(records, formulas)))
                if fmt == "csv" and shutil.which("soffice"):
                    self.assertEqual(self.libreoffice_cell_types(run.stdout, f"{encoding}-{raw}.csv"),
                                     "f" if raw else "s")

    def libreoffice_cell_types(self, data, name):
        """The cell types LibreOffice, with its default CSV import, gives the address column:
        "f" when any is a formula, else "s" when all are strings."""
        source = self.path(name)
        with open(source, "wb") as f:
            f.write(data)
        outdir = self.path("converted")
        subprocess.run([shutil.which("soffice"), f"-env:UserInstallation=file://{self.path('profile')}", "--headless",
                        "--convert-to", "xlsx", "--outdir", outdir, source],
                       capture_output=True, timeout=120, env=PLAIN_ENV, check=True)
        sheet = openpyxl.load_workbook(os.path.join(outdir, name[:-4] + ".xlsx")).worksheets[0]
        types = {row[3].data_type for row in sheet.iter_rows(min_row=2)}
        return "f" if "f" in types else "".join(sorted(types))

    def read_xlsx(self, path):
        """The sheet's rows as lists of cell values, after checking that no cell is a formula and
        that every text is a string and serial and page are numbers."""
        workbook = openpyxl.load_workbook(path)  # raises on anything that is no valid workbook
        sheet = workbook.worksheets[0]
        rows = []
        for row in sheet.iter_rows():
            for cell in row:
                self.assertNotEqual(cell.data_type, "f", cell.value)
            # As a spreadsheet shows them: "_xHHHH_" is the character HHHH (openpyxl leaves it).
            rows.append([re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), cell.value)
                         if isinstance(cell.value, str) else cell.value for cell in row])
        self.assertEqual(rows[0], FIELDS)
        for row in rows[1:]:
            self.assertEqual([type(v) for v in row], [int] + [str] * 6 + [int], row)
        self.assertEqual(sheet.freeze_panes, "A2")
        self.assertGreaterEqual(sheet.column_dimensions["B"].width, 40)
        self.assertGreaterEqual(sheet.column_dimensions["D"].width, 40)
        return rows[1:]

    def test_xlsx_is_a_workbook_of_strings_and_numbers(self):
        formulas = ['=HYPERLINK("http://127.0.0.1/x","click")', "=1+1", "+1", "@A1", "徐汇区\x1b[31m红色路1号",
                    "衡山路_x0041_号", "衡山路" + "长" * 12000]
        page = result_page(formulas, title="=1+1火锅_上海")
        relay = self.relay(lambda path, count: (200, [], page) if path.endswith("p1") else None)
        out = self.path("out.xlsx")
        run = run_cli(["--pages", "3", "--delay", "0", "--site", relay.host_port, "--format", "xlsx", "-o", out])
        self.assertEqual(run.returncode, 0, run.stderr)
        rows = self.read_xlsx(out)
        first = [r for r in rows if r[7] == 1]
        self.assertEqual([r[3] for r in first], formulas[:-1] + [formulas[-1][:(32767 - 3) // 3] + "…"],
                         "texts exactly as found, no guard needed; one longer than a cell cut where it shows")
        self.assertEqual({r[2] for r in first}, {"=1+1火锅_"})
        self.assertEqual([r[0] for r in rows], list(range(1, len(rows) + 1)))
        self.assertEqual({r[7] for r in rows}, {1, 2, 3})
        requested = search_pages(relay.paths())
        self.assertEqual([r[1] for r in rows if r[7] != 1], sum(self.window_rows(requested[1:]), []))
        # LibreOffice, where it is installed, reads the same texts: "=1+1" is no 2.
        soffice = shutil.which("soffice")
        if soffice:
            profile = self.path("profile")
            subprocess.run([soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
                            "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", self.dir.name, out],
                           capture_output=True, timeout=120, env=PLAIN_ENV, check=True)
            with open(self.path("out.csv"), encoding="utf-8") as f:
                shown = list(csv.reader(f))
            self.assertEqual([r[3] for r in shown[1:5]], formulas[:4])

        # Standard output that is a file, not a terminal, takes a workbook too ...
        redirected = self.path("redirected.xlsx")
        with open(redirected, "wb") as f:
            run = subprocess.run([CLI, "--delay", "0", "--site", relay.host_port, "--format", "xlsx"], stdout=f,
                                 stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT, env=PLAIN_ENV)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(len(self.read_xlsx(redirected)), len(formulas))
        # ... a terminal does not.
        primary, secondary = pty.openpty()
        try:
            run = subprocess.run([CLI, "--delay", "0", "--site", relay.host_port, "--format", "xlsx"], stdout=secondary,
                                 stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT, env=PLAIN_ENV)
        finally:
            os.close(secondary)
            os.close(primary)
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn("-o", run.stderr.decode())

    def test_xlsx_is_whole_after_a_failed_page_or_a_stop(self):
        # A failed page 3 ends the search; the workbook holds pages 1 and 2.
        relay = self.relay(lambda path, count: (500, [], b"") if path.endswith("p3") else None)
        out = self.path("failed.xlsx")
        run = run_cli(["--city", "上海", "--region", "5", "--category", "g110", "--pages", "5", "--delay", "0",
                       "--site", relay.host_port, "--format", "xlsx", "-o", out])
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual({r[7] for r in self.read_xlsx(out)}, {1, 2})

        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                relay = self.relay(lambda path, count: hold() if path.endswith("p3") else None)
                out = self.path(f"{sig.name}.xlsx")
                process = subprocess.Popen([CLI, "--pages", "5", "--delay", "0", "--site", relay.host_port,
                                            "--format", "xlsx", "-o", out], stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=PLAIN_ENV)
                deadline = time.monotonic() + 15
                while len(search_pages(relay.paths())) < 3:
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.02)
                self.assertEqual(self.stopped_within_a_second(process, sig), 130)
                process.stderr.close()
                rows = self.read_xlsx(out)
                self.assertEqual({r[7] for r in rows}, {1, 2})
                self.assertWindowsRows([dict(zip(FIELDS, map(str, r))) for r in rows],
                                       search_pages(relay.paths())[:2])

    def test_xlsx_rows_go_to_disk_as_they_come(self):
        page = result_page([f"徐汇区衡山路{n}号" for n in range(2000)])
        relay = self.relay(lambda path, count: (200, [], page) if SEARCH_PATH.match(path) else None)

        # In a sanitizer tree, freed memory is held back from reuse for a while, which would
        # count here as rows kept.
        asan = ":".join(filter(None, [PLAIN_ENV.get("ASAN_OPTIONS"), "quarantine_size_mb=0"]))
        env = dict(PLAIN_ENV, ASAN_OPTIONS=asan)

        def peak_kib(pages):
            out = self.path(f"{pages}.xlsx")
            run = subprocess.run(["/usr/bin/time", "-f", "%M", CLI, "--pages", str(pages), "--delay", "0",
                                  "--site", relay.host_port, "--ignore-robots", "--format", "xlsx", "-o", out],
                                 capture_output=True, timeout=RUN_TIMEOUT * 2, env=env)
            self.assertEqual(run.returncode, 0, run.stderr)
            return int(run.stderr.decode().strip().splitlines()[-1])

        # 2,000 rows against 120,000: the rows do not stay in memory.
        self.assertLess(peak_kib(60) - peak_kib(1), 16 * 1024)

    def test_unique_leaves_out_rows_already_written(self):
        page = result_page(["徐汇区 衡山路1号", "徐汇区 \t 衡山路1号", "徐汇区衡山路1号"])
        relay = self.relay(lambda path, count: (200, [], page) if SEARCH_PATH.match(path) else None)
        common = ["--city", "上海", "--pages", "3", "--delay", "0", "--site", relay.host_port]

        every = run_cli(common)
        self.assertEqual(every.returncode, 0, every.stderr)
        self.assertEqual(len(read_csv(every.stdout)), 9)
        self.assertIn("重复丢弃 0 行", every.stderr)

        unique = run_cli(common + ["--unique"])
        self.assertEqual(unique.returncode, 0, unique.stderr)
        records = read_csv(unique.stdout)
        self.assertEqual([(r["serial"], r["address"], r["page"]) for r in records],
                         [("1", "徐汇区 衡山路1号", "1"), ("2", "徐汇区衡山路1号", "1")])
        self.assertIn("写出 2 行", unique.stderr)
        self.assertIn("重复丢弃 7 行", unique.stderr)

    def test_the_same_seed_makes_the_same_requests(self):
        def requests(seed):
            relay = self.relay()
            run = run_cli(["--city", "广州", "--pages", "2", "--searches", "4", "--seed", seed, "--delay", "0",
                           "--site", relay.host_port])
            self.assertEqual(run.returncode, 0, run.stderr)
            return relay.paths(), run.stdout

        first, first_out = requests("20261212")
        again, again_out = requests("20261212")
        other, _ = requests("7")
        self.assertEqual(len(search_pages(first)), 8)
        self.assertEqual(first, again)
        self.assertEqual(first_out, again_out)
        self.assertNotEqual(first, other)
        # The draws are in the records.
        draws = {(category, region) for _, category, region, _ in search_pages(first)}
        self.assertEqual({(r["category"], r["region"]) for r in read_csv(first_out)}, draws)

    def test_fixed_region_and_category_are_searched_as_given(self):
        relay = self.relay()
        run = run_cli(["--city", "北京", "--region", "5951", "--category", "g134", "--searches", "2", "--delay", "0",
                       "--site", relay.host_port])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(relay.paths()[1:], ["/search/category/2/10/g134r5951p1"] * 2)

    def test_robots_txt_is_obeyed(self):
        forbid = b"User-agent: *\nDisallow: /search\n"
        cases = [
            # (robots.txt answer, extra arguments, exit status, a search requested)
            ((200, [], forbid), [], 3, False),
            ((200, [], b"User-agent: *\nAllow: /\nUser-agent: QINDREL-harvest\nDisallow: /search/\n"), [], 3, False),
            # A browser's group binds browsers, not the harvester, which names itself ...
            ((200, [], b"User-agent: *\nAllow: /\nUser-agent: Mozilla\nDisallow: /search/\n"), [], 0, True),
            # ... unless it is told to call itself one.
            ((200, [], b"User-agent: *\nAllow: /\nUser-agent: Mozilla\nDisallow: /search/\n"),
             ["--user-agent", "Mozilla/5.0 (X11; Linux x86_64)"], 3, False),
            ((200, [], b"User-agent: OtherBot\nDisallow: /\n"), [], 0, True),
            ((200, [], b"\xef\xbb\xbf" + forbid), [], 3, False),
            ((200, [], b"User-agent: OtherBot\nSitemap: http://x/s.xml\nUser-agent: *\nDisallow: /search\n"), [], 3, False),
            # The first 500 KiB count, however long the file: here 65 MiB, over the page cap.
            ((200, [], forbid + b"#" * (65 << 20)), [], 3, False),
            ((200, [], b"#" * (600 << 10) + b"\n" + forbid), [], 0, True),
            ((200, [], forbid), ["--ignore-robots"], 0, True),
            ((404, [], forbid), [], 0, True),
            ((403, [], forbid), [], 0, True),
        ]
        for robots, extra, status, searched in cases:
            with self.subTest(robots=robots[:2] + (robots[2][:80],), extra=extra):
                relay = self.relay(lambda path, count, robots=robots: robots if path == "/robots.txt" else None)
                run = run_cli(["--searches", "2", "--delay", "0", "--site", relay.host_port, *extra])
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertEqual(bool(search_pages(relay.paths())), searched)
                self.assertEqual("/robots.txt" in relay.paths(), "--ignore-robots" not in extra)
                if status == 3:
                    self.assertEqual(relay.paths(), ["/robots.txt"])
                    self.assertEqual(run.stderr.count("robots.txt 不允许"), 3)  # two pages and the summary
                    self.assertEqual(read_csv(run.stdout), [])

    def test_the_harvester_names_itself_unless_told_otherwise(self):
        for extra, agent in (([], re.compile(r"^qindrel-harvest/\d+\.\d+")),
                             (["--user-agent", "ExampleBot/2.0 (+http://x.example)"], re.compile(r"^ExampleBot/2\.0 \(\+http://x\.example\)$"))):
            with self.subTest(extra=extra):
                relay = self.relay()
                run = run_cli(["--pages", "2", "--delay", "0", "--site", relay.host_port, *extra])
                self.assertEqual(run.returncode, 0, run.stderr)
                agents = relay.agents()
                self.assertEqual(len(agents), 1, agents)  # robots.txt and pages alike
                self.assertRegex(agents.pop(), agent)

    def test_a_robots_txt_that_cannot_be_read_forbids_everything(self):
        def redirects(hops, final):
            def answer(path, count):
                if path == "/robots.txt" or path.startswith("/hop"):
                    n = 0 if path == "/robots.txt" else int(path[4:])
                    return (301, [("Location", f"/hop{n + 1}")], b"") if n < hops else final
                return None
            return answer

        forbid = (200, [], b"User-agent: *\nDisallow: /search\n")
        cases = [
            # (the relay's answers, exit status, pages fetched, the reason given)
            (lambda path, count: (500, [], b"User-agent: *\nAllow: /\n") if path == "/robots.txt" else None, 3, False,
             "HTTP 状态 500"),
            (lambda path, count: (503, [("Retry-After", "1")], b"") if path == "/robots.txt" else None, 3, False,
             "HTTP 状态 503"),
            # Up to five redirections are followed, to whatever the file says ...
            (redirects(5, (200, [], b"")), 0, True, None),
            (redirects(5, forbid), 3, False, None),
            # ... a sixth is not.
            (redirects(6, (200, [], b"")), 3, False, "其他错误"),
        ]
        for answer, status, searched, reason in cases:
            with self.subTest(reason=reason, status=status):
                relay = self.relay(answer)
                run = run_cli(["--searches", "2", "--delay", "0", "--site", relay.host_port])
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertEqual(bool(search_pages(relay.paths())), searched, relay.paths())
                if reason:
                    self.assertIn(f"无法读取 robots.txt（{reason}", run.stderr)
                    self.assertIn("robots.txt 无法读取；取到 0 页，失败 0 页", run.stderr)
                    self.assertEqual(read_csv(run.stdout), [])

        # A site that does not answer at all.
        with socket.socket() as unused:
            unused.bind(("127.0.0.1", 0))  # bound, never listening: connections are refused
            run = run_cli(["--delay", "0", "--site", f"127.0.0.1:{unused.getsockname()[1]}"])
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertIn("无法读取 robots.txt（连接被拒绝）", run.stderr)

    def test_a_longer_crawl_delay_spaces_the_requests(self):
        relay = self.relay(lambda path, count: (200, [], b"User-agent: *\nCrawl-delay: 0.6\n")
                           if path == "/robots.txt" else None)
        run = run_cli(["--pages", "2", "--delay", "0", "--site", relay.host_port])
        self.assertEqual(run.returncode, 0, run.stderr)
        times = relay.times()
        self.assertEqual(len(times), 3)
        for earlier, later in zip(times, times[1:]):
            self.assertGreaterEqual(later - earlier, 0.6)

    def test_a_huge_crawl_delay_is_capped_not_overflowed(self):
        # Once a duration that overflowed and switched pacing off: every page came at once.
        relay = self.relay(lambda path, count: (200, [], b"User-agent: *\nCrawl-delay: 1e10\n")
                           if path == "/robots.txt" else None)
        process = subprocess.Popen([CLI, "--pages", "3", "--delay", "0", "--site", relay.host_port],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   env=PLAIN_ENV)
        try:
            time.sleep(1.5)
            self.assertEqual(relay.paths(), ["/robots.txt"], "the pause after robots.txt did not hold")
            process.send_signal(signal.SIGTERM)
            self.assertEqual(process.wait(5), 130)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            process.stderr.close()

    def test_a_stop_signal_ends_the_run_at_once_with_whole_records(self):
        cases = [
            # (signal, --delay, the answer to page 2): stopped in a slow fetch, and in the pause
            # after page 1 (which, without robots.txt, is the first request)
            (signal.SIGINT, "0", hold()),
            (signal.SIGTERM, "30", None),
        ]
        for sig, delay, second_page in cases:
            with self.subTest(signal=sig.name):
                relay = self.relay(lambda path, count, second=second_page:
                                   second if path.endswith("p2") else None)
                out = self.path(f"{sig.name}.csv")
                process = subprocess.Popen([CLI, "--pages", "3", "--delay", delay, "--site", relay.host_port,
                                            "--ignore-robots", "-o", out], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.PIPE, env=PLAIN_ENV)
                try:
                    # Page 1 is written before page 2 is asked for; with a long delay, wait for the file.
                    def page_one_done():
                        if second_page:
                            return len(search_pages(relay.paths())) == 2
                        if not os.path.exists(out):
                            return False
                        with open(out, "rb") as f:
                            return f.read().count(b"\r\n") > 1
                    deadline = time.monotonic() + 15
                    while not page_one_done():
                        self.assertLess(time.monotonic(), deadline, "page 1 did not come")
                        time.sleep(0.02)
                    first = search_pages(relay.paths())
                    time.sleep(0.2)
                    process.send_signal(sig)
                    sent = time.monotonic()
                    status = process.wait(10)
                    took = time.monotonic() - sent
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                stderr = process.stderr.read().decode()
                process.stderr.close()
                self.assertEqual(status, 130, stderr)
                self.assertLess(took, 2.5)
                self.assertIn("已中断", stderr)
                with open(out, "rb") as f:
                    records = read_csv(f.read())
                self.assertWindowsRows(records, first[:1])
                self.assertGreater(len(records), 0)

    def stopped_within_a_second(self, process, sig):
        """Sends `sig` to `process` and gives its exit status, after checking that it ended in a second."""
        process.send_signal(sig)
        sent = time.monotonic()
        try:
            status = process.wait(10)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertLess(time.monotonic() - sent, 1.0)
        return status

    def test_a_stop_signal_ends_a_wait_for_a_fifos_reader(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                fifo = self.path(f"{sig.name}.fifo")
                os.mkfifo(fifo)
                relay = self.relay()
                process = subprocess.Popen([CLI, "--delay", "0", "--site", relay.host_port, "-o", fifo],
                                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.PIPE, env=PLAIN_ENV)
                time.sleep(0.5)  # waiting for a reader that never comes
                self.assertIsNone(process.poll())
                self.assertEqual(self.stopped_within_a_second(process, sig), 130)
                self.assertIn("已中断", process.stderr.read().decode())
                process.stderr.close()
                self.assertEqual(relay.paths(), [])

    def test_a_stop_signal_ends_a_wait_on_a_full_pipe_with_whole_records(self):
        # Many long rows, so that page 1 alone overfills the pipe while no one reads it.
        page = result_page([f"徐汇区衡山路{n}号" + "楼" * 40 for n in range(400)])
        relay = self.relay(lambda path, count: (200, [], page) if SEARCH_PATH.match(path) else None)
        read_end, write_end = os.pipe()
        process = subprocess.Popen([CLI, "--pages", "50", "--delay", "0", "--site", relay.host_port,
                                    "--ignore-robots"], stdin=subprocess.DEVNULL, stdout=write_end,
                                   stderr=subprocess.PIPE, env=PLAIN_ENV)
        os.close(write_end)
        try:
            deadline = time.monotonic() + 15
            while not search_pages(relay.paths()):
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.05)
            time.sleep(0.5)
            self.assertIsNone(process.poll(), "the pipe was not full")
            self.assertEqual(len(search_pages(relay.paths())), 1)
            self.assertEqual(self.stopped_within_a_second(process, signal.SIGINT), 130)
            data = b""
            while chunk := os.read(read_end, 1 << 20):
                data += chunk
        finally:
            os.close(read_end)
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertIn("已中断", process.stderr.read().decode())
        process.stderr.close()
        records = read_csv(data)
        self.assertGreater(len(records), 100)
        self.assertLess(len(records), 400)
        self.assertEqual([r["serial"] for r in records], [str(n) for n in range(1, len(records) + 1)])
        self.assertTrue(all(r["address"].endswith("楼" * 40) for r in records))

    def test_a_reader_that_closes_the_pipe_ends_the_run_quietly(self):
        relay = self.relay()
        run = subprocess.run(f"'{CLI}' --pages 50 --delay 0 --site {relay.host_port} | head -c 300 >/dev/null; "
                             "echo \"status ${PIPESTATUS[0]}\"", shell=True, executable="/bin/bash",
                             capture_output=True, timeout=RUN_TIMEOUT, env=PLAIN_ENV)
        stderr = run.stderr.decode()
        self.assertEqual(run.stdout.decode().strip(), "status 5", stderr)
        self.assertLess(len(search_pages(relay.paths())), 5, "pages went on being fetched for no reader")
        lines = stderr.splitlines()
        self.assertEqual(len(lines), 1, stderr)
        self.assertIn("读取方已关闭输出", lines[0])
        self.assertNotIn("失败：", lines[0])

    def test_a_reader_that_closes_the_pipe_during_the_workbook_is_no_success(self):
        # The workbook goes out as a whole at the end, far more than a pipe holds.
        page = result_page([f"徐汇区衡山路{n}号" for n in range(2000)])
        relay = self.relay(lambda path, count: (200, [], page) if SEARCH_PATH.match(path) else None)
        run = subprocess.run(f"'{CLI}' --pages 5 --delay 0 --ignore-robots --format xlsx --site {relay.host_port} "
                             "| head -c 300 >/dev/null; echo \"status ${PIPESTATUS[0]}\"", shell=True,
                             executable="/bin/bash", capture_output=True, timeout=RUN_TIMEOUT * 2, env=PLAIN_ENV)
        stderr = run.stderr.decode()
        self.assertEqual(run.stdout.decode().strip(), "status 5", stderr)
        self.assertIn("读取方已关闭输出", stderr)

    @unittest.skipUnless(os.geteuid() == 0, "needs files of other users")
    def test_output_refuses_a_symlink_another_user_planted_in_a_sticky_directory(self):
        relay = self.relay()
        shared = self.path("shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        victim = self.path("victim")
        cases = [
            # (link owner, directory owner, sticky, refused)
            (65534, 0, True, True),
            (65534, 1, True, True),
            (0, 65534, True, False),      # the user's own link
            (65534, 65534, True, False),  # the directory owner's link
            (65534, 0, False, False),     # not a sticky directory
        ]
        for link_owner, dir_owner, sticky, refused in cases:
            with self.subTest(link_owner=link_owner, dir_owner=dir_owner, sticky=sticky):
                with open(victim, "wb") as f:
                    f.write(b"precious")
                os.chown(shared, dir_owner, 0)
                os.chmod(shared, 0o1777 if sticky else 0o777)
                link = os.path.join(shared, "out.csv")
                os.symlink(victim, link)
                os.lchown(link, link_owner, 0)
                try:
                    run = run_cli(["--delay", "0", "--site", relay.host_port, "-o", link])
                finally:
                    os.unlink(link)
                with open(victim, "rb") as f:
                    kept = f.read()
                if refused:
                    self.assertEqual(run.returncode, 4, run.stderr)
                    self.assertIn("符号链接", run.stderr)
                    self.assertEqual(kept, b"precious")
                else:
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertTrue(kept.startswith(BOM + b"serial,"))

    def test_bad_command_lines_are_usage_errors(self):
        relay = self.relay()
        cases = [
            (["--colour"], "--colour"),
            (["extra"], "extra"),
            (["--city", "成都"], "成都"),
            (["--city"], "--city"),
            (["--pages", "0"], "--pages"),
            (["--pages", "three"], "three"),
            (["--searches", "0"], "--searches"),
            (["--count", "0"], "--count"),
            (["--count", "-5"], "--count"),
            (["--city", "上海", "--region", "14"], "14"),
            (["--category", "g999"], "g999"),
            (["--format", "xml"], "xml"),
            (["--encoding", "latin1"], "latin1"),
            (["--format", "jsonl", "--encoding", "gb18030"], "jsonl"),
            (["--format", "xlsx", "--encoding", "utf-8"], "xlsx"),
            (["--user-agent", "a\r\nX-Injected: 1"], "--user-agent"),
            (["--user-agent", "/1.0"], "--user-agent"),
            (["--user-agent", ""], "--user-agent"),
            (["--delay", "-1"], "--delay"),
            (["--delay", "nan"], "--delay"),
            (["--seed", "-1"], "--seed"),
            (["--site", "evil.example/x?"], "--site"),
            (["--unique=maybe"], "maybe"),
            (["--city", "\x1b[31m"], "\\x1B[31m"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                run = run_cli(args if "--site" in args else ["--site", relay.host_port, *args])
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(run.stdout, b"")
                first_line = run.stderr.split("\n")[0]
                self.assertTrue(first_line.startswith("qindrel-harvest："), run.stderr)
                self.assertIn(named, first_line)
                self.assertNotIn("\x1b", run.stderr)
                self.assertIn("用法", run.stderr)
        self.assertEqual(relay.paths(), [])

    def test_each_failed_page_is_reported_with_its_reason(self):
        busy = (503, [("Retry-After", "1")], b"")
        cases = [
            # (answers to page 2 in turn, its reason, its requests, exit status)
            ([(500, [], b"oops")], "HTTP 状态 500", 1, 1),
            ([(404, [], result_page(["徐汇区衡山路1号"]))], "HTTP 状态 404", 1, 1),
            ([(200, [], "<title>北京</title>".encode("gb18030"))], "不是 UTF-8", 1, 1),
            ([(200, [], result_page(["徐汇区衡山路1号"] * 10001))], "地址多于 10000 个", 1, 1),
            ([busy, busy, busy, busy], "HTTP 状态 503", 3, 1),
            ([(429, [], b""), None], None, 2, 0),
        ]
        for answers, reason, requests, status in cases:
            with self.subTest(reason=reason, requests=requests):
                relay = self.relay(lambda path, count, answers=answers:
                                   answers[min(count, len(answers)) - 1] if path.endswith("p2") else None)
                run = run_cli(["--city", "上海", "--region", "5", "--category", "g110", "--pages", "3",
                               "--delay", "0", "--site", relay.host_port])
                self.assertEqual(run.returncode, status, run.stderr)
                pages = [p[3] for p in search_pages(relay.paths())]
                self.assertEqual(pages.count("2"), requests)
                records = read_csv(run.stdout)
                if reason:
                    self.assertEqual(pages, ["1"] + ["2"] * requests, "a failed page ends its search")
                    self.assertIn(f"第 1 次搜索第 2 页失败（{reason}）：http://{relay.host_port}/search/category/1/10/"
                                  "g110r5p2", run.stderr)
                    self.assertIn(f"失败 1 页（{reason} 1 页）", run.stderr)
                    self.assertWindowsRows(records, search_pages(relay.paths())[:1])
                else:
                    self.assertEqual(pages, ["1", "2", "2", "3"])
                    self.assertWindowsRows(records, list(dict.fromkeys(search_pages(relay.paths()))))

    def test_a_site_that_refuses_fails_every_page(self):
        with socket.socket() as unused:
            unused.bind(("127.0.0.1", 0))  # bound, never listening: connections are refused
            site = f"127.0.0.1:{unused.getsockname()[1]}"
            run = run_cli(["--searches", "2", "--pages", "3", "--delay", "0", "--site", site, "--ignore-robots"])
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stderr.count("失败（连接被拒绝）"), 2)
        self.assertIn("取到 0 页，失败 2 页（连接被拒绝 2 页）", run.stderr)

    def test_count_stops_as_soon_as_that_many_rows_are_written(self):
        search = ["--city", "上海", "--region", "5", "--category", "g110"]
        first_page = len(self.window_rows([("1", "g110", "5", "1")])[0])
        for count, pages in ((3, ["1"]), (first_page, ["1"]), (first_page + 2, ["1", "2"])):
            with self.subTest(count=count):
                relay = self.relay()
                run = run_cli([*search, "--count", str(count), "--pages", "5", "--delay", "0",
                               "--site", relay.host_port])
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(len(read_csv(run.stdout)), count)
                self.assertEqual([p[3] for p in search_pages(relay.paths())], pages)

    def test_an_output_that_cannot_be_written_stops_the_run(self):
        relay = self.relay()
        for target, reason in ((self.path("missing/out.csv"), "文件夹不存在"), (self.dir.name, "这是一个文件夹"),
                               ("/dev/full", "磁盘已满")):
            with self.subTest(target=target):
                run = run_cli(["--site", relay.host_port, "-o", target])
                self.assertEqual(run.returncode, 4, run.stderr)
                self.assertIn(reason, run.stderr)
        self.assertEqual(relay.paths(), [], "nothing is fetched for an output that cannot be written")

        # A write that fails later (the file may grow no further) leaves the whole records before it.
        whole = self.path("whole.csv")
        common = ["--city", "上海", "--region", "5", "--category", "g110", "--pages", "3", "--delay", "0",
                  "--site", self.site.host_port]
        self.assertEqual(run_cli(common + ["-o", whole]).returncode, 0)
        with open(whole, "rb") as f:
            data = f.read()
        first_page_end = data.rindex(b",1\r\n") + 4  # the last record of page 1
        limit = first_page_end + 40

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        cut = self.path("cut.csv")
        run = run_cli(common + ["-o", cut], preexec_fn=limited)
        self.assertEqual(run.returncode, 4, run.stderr)
        self.assertIn("文件过大", run.stderr)
        with open(cut, "rb") as f:
            self.assertEqual(f.read(), data[:first_page_end])

    def test_progress_and_page_text_on_a_terminal(self):
        page = result_page(["徐汇区\x1b[31m红色\x1b[0m路1号", "徐汇区\u202e路2号"])
        relay = self.relay(lambda path, count: (200, [], page) if path.endswith("p1") else None)
        for quiet in (False, True):
            with self.subTest(quiet=quiet):
                primary, secondary = pty.openpty()
                try:
                    process = subprocess.Popen([CLI, "--pages", "2", "--delay", "0", "--site", relay.host_port,
                                                *(["--quiet"] if quiet else [])],
                                               stdin=subprocess.DEVNULL, stdout=secondary, stderr=secondary,
                                               env=PLAIN_ENV)
                    os.close(secondary)
                    shown = b""
                    while True:
                        if not select.select([primary], [], [], RUN_TIMEOUT)[0]:
                            break
                        try:
                            chunk = os.read(primary, 65536)
                        except OSError:  # the terminal's other end is closed
                            break
                        if not chunk:
                            break
                        shown += chunk
                    self.assertEqual(process.wait(10), 0, shown)
                finally:
                    os.close(primary)
                text = shown.decode("utf-8")
                self.assertEqual("页/秒" in text, not quiet)
                self.assertIn("取到 2 页", text)
                # The page's escape sequences and bidirectional controls are shown, not obeyed.
                self.assertIn("徐汇区\\x1B[31m红色\\x1B[0m路1号", text)
                self.assertIn("徐汇区\\u202E路2号", text)
                self.assertNotIn("\u202e", text)
                self.assertNotIn("\x1b[31m", text)

        # The same page into a file keeps its text as it is: it is data.
        out = self.path("raw.csv")
        self.assertEqual(run_cli(["--delay", "0", "--site", relay.host_port, "-o", out]).returncode, 0)
        with open(out, "rb") as f:
            self.assertIn("徐汇区\x1b[31m红色\x1b[0m路1号".encode(), f.read())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
