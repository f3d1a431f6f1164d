#!/usr/bin/python3
"""The built program on a real X server, as a keyboard user and a screen reader meet it.

Starts its own Xvfb, a private session bus, openbox as the window manager and the sample site
(reached as the program's proxy, so the program keeps its compiled-in host), then types keys with
xdotool and reads the window through AT-SPI, the bus that screen readers use. Everything it
started is gone when it ends, whether it passes or fails.

usage: window_on_x_test.py PROGRAM SAMPLE_SITE
"""

import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import uuid

SCREEN = (1024, 768)
STEP_TIMEOUT = 15  # seconds for any one thing to appear
WHOLE_TIMEOUT = 150  # for the whole run; ctest's own limit is above it
RUN_MARK = "QINDREL_DESKTOP_TEST_RUN"


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=STEP_TIMEOUT):
    """Polls `probe` until it gives something true and returns that, or fails naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.1)


def read_line(process, what, fd=None):
    """The first line a just-started process writes to `fd` (its stdout by default)."""
    stream = fd if fd is not None else process.stdout.fileno()
    data = b""
    deadline = time.monotonic() + STEP_TIMEOUT
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise Failure(f"{what} did not start within {STEP_TIMEOUT} s")
        chunk = os.read(stream, 256)
        if not chunk:
            raise Failure(f"{what} ended at once (exit status {process.wait()})")
        data += chunk
    return data.decode().strip()


class Desktop:
    """Xvfb, a session bus, a window manager and the sample site, each stopped on leaving."""

    def __init__(self, sample_site):
        self.processes = []
        self.env = dict(os.environ)
        self.env[RUN_MARK] = uuid.uuid4().hex
        self.env.pop("WAYLAND_DISPLAY", None)
        self.sample_site = sample_site

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def __enter__(self):
        try:
            self._start_all()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start_all(self):
        read_end, write_end = os.pipe()
        xvfb = self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                           "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.env["DISPLAY"] = ":" + read_line(xvfb, "the X server (Xvfb)", fd=read_end)
        os.close(read_end)

        bus = self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus, "the session bus (dbus-daemon)")

        self.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the window manager (openbox)",
                 lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))

        site = self.start([self.sample_site, "127.0.0.1:0"], stdout=subprocess.PIPE)
        served = read_line(site, "the sample site")
        match = re.search(r"(http://[^/]+)/", served)
        if not match:
            raise Failure(f"the sample site said {served!r}")
        # The program keeps its compiled-in host and reaches the site as its proxy.
        self.env["http_proxy"] = match.group(1)
        self.env["no_proxy"] = ""
        for name in ("HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
            self.env.pop(name, None)

    def run(self, args):
        """Output of a short X client command, "" when it fails."""
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=STEP_TIMEOUT)
        return done.stdout if done.returncode == 0 else ""

    def __exit__(self, *exc):
        # Last started first, so that the X server goes after its clients.
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        # What the bus started on demand (the accessibility bus and registry) carries the mark.
        leftovers = marked_processes(self.env[RUN_MARK])
        for pid in leftovers:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if leftovers and exc[0] is None:
            raise Failure(f"processes left running after the run: {leftovers}")


def marked_processes(mark):
    """Processes of this run (by the mark in their environment) that are still alive,
    waiting briefly for those that are on their way out."""
    needle = f"{RUN_MARK}={mark}".encode()
    found = []
    for _ in range(50):
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if needle not in environ.read().split(b"\0"):
                        continue
                with open(f"/proc/{entry}/stat") as stat:
                    if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                        continue
            except OSError:
                continue
            found.append(int(entry))
        if not found:
            break
        time.sleep(0.1)
    return found


class Window:
    """The program's window, driven with xdotool and read through AT-SPI."""

    def __init__(self, desktop, program):
        self.desktop = desktop
        env = desktop.env
        env["QT_QPA_PLATFORM"] = "xcb"
        # Qt 6.4 joins the accessibility bus only when asked to or when a screen reader runs.
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.log = tempfile.TemporaryFile()
        self.process = desktop.start([program], stdout=self.log, stderr=subprocess.STDOUT)
        self.xid = wait_for("the window to be shown", self._window_id)
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        import pyatspi  # reads the session bus address from the environment when first used
        self.pyatspi = pyatspi
        self.frame = wait_for("the window on the accessibility bus", self._accessible_frame)

    def _window_id(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            raise Failure(f"the program ended at start: {self.log.read().decode(errors='replace')}")
        ids = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name", "^QindrelV1.0$"]).split()
        return ids[0] if ids else None

    def _accessible_frame(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for child in app:
                if child is not None and child.name == "QindrelV1.0":
                    return child
        return None

    def keys(self, *names):
        for name in names:
            # Through XTEST to whatever has the focus, as a keyboard types: not sent to the window.
            self.desktop.run(["xdotool", "key", "--clearmodifiers", name])
            time.sleep(0.15)

    def walk(self, visit, node=None):
        """Calls `visit` on every shown object below the frame; tables are not entered."""
        node = node or self.frame
        for child in node:
            if child is None or not child.getState().contains(self.pyatspi.STATE_SHOWING):
                continue
            visit(child)
            if child.getRole() != self.pyatspi.ROLE_TABLE:
                self.walk(visit, child)

    def find(self, role, name=None):
        found = []
        self.walk(lambda o: found.append(o) if o.getRole() == role and (name is None or o.name == name) else None)
        return found[0] if found else None

    def focused(self):
        """The control with the keyboard focus, as "role:name"."""
        found = []

        def visit(node):
            # The shown page's tab always says it is focused; a control that hands its focus on
            # to a part of it says so as well as the part.
            if node.getState().contains(self.pyatspi.STATE_FOCUSED) and node.getRole() != self.pyatspi.ROLE_PAGE_TAB:
                found.append(f"{node.getRoleName()}:{node.name}")

        self.walk(visit)
        return found[-1] if found else None

    def press_until_focused(self, key, target, presses=12):
        for _ in range(presses):
            if self.focused() == target:
                return
            self.keys(key)
        raise Failure(f"{key} never brought the focus to {target}; it is on {self.focused()}")

    def tab_cycle(self, key, count):
        seen = []
        for _ in range(count):
            self.keys(key)
            seen.append(wait_for("a focused control", self.focused))
        return seen

    def status_text(self):
        bar = self.find(self.pyatspi.ROLE_STATUS_BAR)
        return bar[0].name if bar is not None and bar.childCount == 1 else None

    def rows(self):
        table = self.find(self.pyatspi.ROLE_TABLE).queryTable()
        return [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)] for r in range(table.nRows)]

    def notice_open(self):
        return self.desktop.run(["xdotool", "search", "--onlyvisible", "--name", "^信息：$"]).strip()

    def outer_rect(self):
        """The window's frame on the screen, title bar and borders included, and its client
        size; None until the window manager has said how wide its frame is."""
        info = self.desktop.run(["xwininfo", "-id", self.xid])
        value = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
        extents = re.findall(r"\d+", self.desktop.run(["xprop", "-id", self.xid, "_NET_FRAME_EXTENTS"]).split("=")[-1])
        if len(value) < 4 or len(extents) != 4:
            return None
        left, right, top, bottom = (int(n) for n in extents)
        return (value["Absolute upper-left X"] - left, value["Absolute upper-left Y"] - top,
                value["Width"] + left + right, value["Height"] + top + bottom), (value["Width"], value["Height"])


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(program, sample_site):
    with Desktop(sample_site) as desktop:
        window = Window(desktop, program)

        # The whole frame is centred, as the window manager framed it. The program centres again
        # once it sees its real frame: wait a little for that, then judge what is on the screen.
        def centred():
            rect = window.outer_rect()
            if rect is None:
                return None
            (x, y, width, height), _ = rect
            return rect if abs(x + width / 2 - SCREEN[0] / 2) <= 1 and abs(y + height / 2 - SCREEN[1] / 2) <= 1 else None
        try:
            wait_for("the frame to be centred", centred, timeout=5)
        except Failure:
            pass
        (x, y, width, height), client = wait_for("the window manager's frame", window.outer_rect)
        check(client == (484, 413), f"client area {client}")
        check(width > 484 and height > 413, f"no frame around the window: {width} x {height}")
        off = (x + width / 2 - SCREEN[0] / 2, y + height / 2 - SCREEN[1] / 2)
        check(max(abs(off[0]), abs(off[1])) <= 1, f"frame {width} x {height} at ({x}, {y}) is off centre by {off}")

        # 生成 from the keyboard; the screen reader reads the count and every row.
        window.press_until_focused("Tab", "push button:生成")
        window.keys("Return")
        status = wait_for("the status text after 生成", window.status_text)
        count = re.fullmatch(r"现在已经生成了(\d+)条地址！", status)
        check(count is not None, f"status reads {status!r}")
        rows = window.rows()
        check(len(rows) == int(count.group(1)) > 0, f"{len(rows)} rows read, status says {status}")
        for serial, (number, address) in enumerate(rows, start=1):
            check(number == str(serial) and address, f"row {serial} reads {number!r}, {address!r}")

        # Tab and Shift+Tab go round every control that takes the focus and leave the list.
        window.press_until_focused("Tab", "push button:下一页")
        forward = window.tab_cycle("Tab", 5)
        check(forward == ["push button:取消", "push button:导出", "table:地址列表", "page tab list:设置",
                          "push button:下一页"], f"Tab visits {forward}")
        backward = window.tab_cycle("shift+Tab", 3)
        check(backward == ["page tab list:设置", "table:地址列表", "push button:导出"], f"Shift+Tab visits {backward}")

        # Enter in the open city list: the Export notice, and the city stays.
        window.press_until_focused("Tab", "push button:取消")
        window.keys("Return")
        wait_for("取消 to empty the list", lambda: not window.rows())
        window.press_until_focused("Tab", "combo box:北京")
        window.keys("alt+Down")
        wait_for("the city list to open", lambda: window.find(window.pyatspi.ROLE_LIST_ITEM, "上海") is not None)
        window.keys("Down", "Return")
        wait_for("the Export notice", window.notice_open)
        window.keys("Return")
        wait_for("the notice to close", lambda: not window.notice_open())
        check(window.find(window.pyatspi.ROLE_COMBO_BOX, "北京") is not None, "Enter in the list picked a city")

        # Esc closes the window and the program ends normally.
        window.keys("Escape")
        try:
            status = window.process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("Esc did not end the program")
        check(status == 0, f"the program ended with status {status}")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2

    def out_of_time(*_):
        raise Failure(f"the run took longer than {WHOLE_TIMEOUT} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, lambda *_: out_of_time())
    signal.alarm(WHOLE_TIMEOUT)
    started = time.monotonic()
    try:
        run(sys.argv[1], sys.argv[2])
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    except FileNotFoundError as missing:
        print(f"FAILED: {missing.filename} is not installed (scripts/setup installs it)", file=sys.stderr)
        return 1
    print(f"the window passed on a real X server in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
