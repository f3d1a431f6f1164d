#!/usr/bin/python3
"""The window during a fetch that the server holds back, on a real X server.

While the page is held, another window is put over Qindrel and taken away again: the uncovered
area must show Qindrel as it was, so the window repaints while it waits. A click on 取消 and an
Esc given during the wait take effect after the page, in order. The server holding the page is
this script's own, on 127.0.0.1, the program's site (QINDREL_SITE_HOST); it answers within a few seconds
whatever happens.

usage: fetch_wait_on_x_test.py PROGRAM SAMPLE_SITE
"""

import http.server
import re
import struct
import subprocess
import sys
import threading
import time

from desktop_session import Desktop, Failure, check, main, wait_for
from window_on_x_test import Window

WHOLE_TIMEOUT = 150
HOLD_LIMIT = 20  # seconds the server holds a page at most
PAGE = ("<html><head><title>朝阳区美食</title></head><body>"
        + "".join(f'<span class="addr">建国路{n}号</span>' for n in range(1, 4)) + "</body></html>").encode()


class HeldSite:
    """An HTTP server that holds each answer until released."""

    def __init__(self):
        self.requested = threading.Event()
        self.released = threading.Event()
        self.count = 0  # requests so far
        lock = threading.Lock()
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with lock:
                    site.count += 1
                site.requested.set()
                site.released.wait(HOLD_LIMIT)
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(PAGE)))
                self.end_headers()
                try:
                    self.wfile.write(PAGE)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the program went before the page came

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self):
        return f"http://127.0.0.1:{self.server.server_address[1]}"

    def hold_next(self):
        self.requested.clear()
        self.released.clear()

    def close(self):
        self.released.set()
        self.server.shutdown()
        self.server.server_close()


def screen_area(desktop, rect):
    """The pixels of `rect` (x, y, width, height) as the X server shows them."""
    dump = subprocess.run(["xwd", "-root", "-silent"], env=desktop.env, capture_output=True, timeout=15).stdout
    fields = struct.unpack(">25I", dump[:100])
    header_size, screen_width, bytes_per_line, ncolors = fields[0], fields[4], fields[12], fields[19]
    pixel = bytes_per_line // screen_width
    image = dump[header_size + 12 * ncolors:]
    x, y, width, height = rect
    return b"".join(image[row * bytes_per_line + pixel * x: row * bytes_per_line + pixel * (x + width)]
                    for row in range(y, y + height))


def client_rect(window):
    info = window.desktop.run(["xwininfo", "-id", window.xid])
    value = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
    return value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"], value["Height"]


def centre_of(window, role, name):
    control = window.find(role, name)
    check(control is not None, f"no {name} on the accessibility bus")
    extents = control.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def run(program, sample_site):
    site = HeldSite()
    try:
        with Desktop(sample_site) as desktop:
            desktop.env["QINDREL_SITE_HOST"] = site.url()[len("http://"):]
            window = Window(desktop, program)
            wait_for("the window manager's frame", window.outer_rect)
            generate = centre_of(window, window.pyatspi.ROLE_PUSH_BUTTON, "生成")
            cancel = centre_of(window, window.pyatspi.ROLE_PUSH_BUTTON, "取消")

            # 生成, and the page is held: cover the window and uncover it again meanwhile.
            site.hold_next()
            desktop.run(["xdotool", "mousemove", str(generate[0]), str(generate[1]), "click", "1"])
            check(site.requested.wait(15), "生成 fetched nothing")
            time.sleep(0.5)
            rect = client_rect(window)
            before = screen_area(desktop, rect)
            cover = desktop.start(["xmessage", "-geometry", "1024x768+0+0", "-name", "qindrel-cover", "cover"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for("the covering window", lambda: desktop.run(
                ["xdotool", "search", "--onlyvisible", "--classname", "qindrel-cover"]).strip())
            time.sleep(0.5)
            check(screen_area(desktop, rect) != before, "the covering window does not cover Qindrel")
            cover.terminate()
            cover.wait(timeout=5)
            time.sleep(1)
            check(screen_area(desktop, rect) == before, "Qindrel did not repaint what was uncovered during the fetch")

            # 取消 during the wait: handled after the page, which adds its rows first.
            desktop.run(["xdotool", "mousemove", str(cancel[0]), str(cancel[1]), "click", "1"])
            time.sleep(0.5)
            check(window.process.poll() is None, "the program ended during the wait")
            site.released.set()
            wait_for("the page and then 取消", lambda: window.status_text() == "现在已经生成了3条地址！"
                     and not window.rows())

            # 生成 again, then 取消 and Esc during the wait: the window stays until the page is in,
            # then empties its list and closes, and the program ends normally.
            site.hold_next()
            desktop.run(["xdotool", "mousemove", str(generate[0]), str(generate[1]), "click", "1"])
            check(site.requested.wait(15), "the second 生成 fetched nothing")
            desktop.run(["xdotool", "mousemove", str(cancel[0]), str(cancel[1]), "click", "1"])
            window.keys("Escape")
            time.sleep(1)
            check(window.process.poll() is None, "Esc closed the window before the page was in")
            site.released.set()
            try:
                status = window.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                raise Failure("Esc given during the wait never closed the window")
            check(status == 0, f"the program ended with status {status}")
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(main(run, __doc__, WHOLE_TIMEOUT))
