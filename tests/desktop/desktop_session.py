"""What the tests on a real display share: the servers of one run and the window as a screen
reader reads it.

A Session starts what a test needs (an X server or a Wayland compositor, a private session bus,
a window manager, the sample site) and stops all of it on leaving, whether the test passed or
failed; whatever the bus started on demand carries the run's mark in its environment and is
stopped as well. AccessibleWindow reads the program's window through AT-SPI, the bus that screen
readers use, in logical coordinates whatever the scale.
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

STEP_TIMEOUT = 15  # seconds for any one thing to appear
RUN_MARK = "QINDREL_DESKTOP_TEST_RUN"
TITLE = "QindrelV1.0"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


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


class Session:
    """The processes of one run, each stopped on leaving, last started first."""

    def __init__(self):
        self.processes = []
        self.stoppers = {}  # process -> how to stop it, where terminate() alone does not
        self.scratch = tempfile.TemporaryDirectory(prefix="qindrel-desktop-")
        self.env = dict(os.environ)
        self.env[RUN_MARK] = uuid.uuid4().hex
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "SPEECHD_ADDRESS"):
            self.env.pop(name, None)

    def start(self, args, stop=None, **kwargs):
        process = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        if stop is not None:
            self.stoppers[process] = stop
        return process

    def run(self, args):
        """Output of a short client command, "" when it fails."""
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=STEP_TIMEOUT)
        return done.stdout if done.returncode == 0 else ""

    def path(self, name):
        return os.path.join(self.scratch.name, name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is not None:
                continue
            self.stoppers.get(process, lambda p: p.terminate())(process)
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
        self.scratch.cleanup()
        if leftovers and exc[0] is None:
            raise Failure(f"processes left running after the run: {leftovers}")

    def start_x(self, screen):
        read_end, write_end = os.pipe()
        xvfb = self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen[0]}x{screen[1]}x24",
                           "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.env["DISPLAY"] = ":" + read_line(xvfb, "the X server (Xvfb)", fd=read_end)
        os.close(read_end)

    def start_window_manager(self):
        self.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the window manager (openbox)",
                 lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))

    def start_wayland(self):
        """A headless weston; its socket lives in a runtime directory of the run's own."""
        runtime = self.path("runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.start(["weston", "--backend=headless-backend.so", "--socket=wayland-qindrel", "--idle-time=0",
                    f"--log={self.path('weston.log')}"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the Wayland compositor (weston)", lambda: os.path.exists(os.path.join(runtime, "wayland-qindrel")))
        self.env["WAYLAND_DISPLAY"] = "wayland-qindrel"

    def start_bus(self):
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus, "the session bus (dbus-daemon)")

    def announce_screen_reader(self):
        """Says on the session bus that assistive technology and a screen reader run, as a
        desktop does when its screen reader is switched on; programs join the accessibility
        bus when they start."""
        for name in ("IsEnabled", "ScreenReaderEnabled"):
            done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                   "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", f"string:{name}",
                                   "variant:boolean:true"], env=self.env, capture_output=True, text=True,
                                  timeout=STEP_TIMEOUT)
            check(done.returncode == 0, f"cannot set {name} on the accessibility bus: {done.stderr.strip()}")

    def start_site(self, sample_site):
        site = self.start([sample_site, "127.0.0.1:0"], stdout=subprocess.PIPE)
        served = read_line(site, "the sample site")
        match = re.search(r"(http://[^/]+)/", served)
        check(match is not None, f"the sample site said {served!r}")
        # The program fetches from this site, directly; a proxy of the machine stays out of the way.
        self.env["QINDREL_SITE_HOST"] = match.group(1)[len("http://"):]
        for name in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
            self.env.pop(name, None)


class Desktop(Session):
    """Xvfb, a session bus, openbox and the sample site."""

    def __init__(self, sample_site, screen=(1024, 768)):
        super().__init__()
        self.sample_site = sample_site
        self.screen = screen

    def __enter__(self):
        try:
            self.start_x(self.screen)
            self.start_bus()
            self.start_window_manager()
            self.start_site(self.sample_site)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self


class AccessibleWindow:
    """The program's window as AT-SPI gives it: `frame` is the window's own object."""

    def __init__(self, session, program, platform, extra_env=None):
        self.session = session
        env = dict(session.env, QT_QPA_PLATFORM=platform, **(extra_env or {}))
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        session.processes.append(self.process)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.env["DBUS_SESSION_BUS_ADDRESS"]
        import pyatspi  # reads the session bus address from the environment when first used
        self.pyatspi = pyatspi
        self.frame = wait_for("the window on the accessibility bus", self._accessible_frame)

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def _accessible_frame(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended at start (status {self.process.returncode}): {self.output()}")
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != self.process.pid:
                continue
            for child in app:
                if child is not None and child.name == TITLE:
                    return child
        return None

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

    def status_text(self):
        bar = self.find(self.pyatspi.ROLE_STATUS_BAR)
        return bar[0].name if bar is not None and bar.childCount == 1 else None

    def rows(self):
        table = self.find(self.pyatspi.ROLE_TABLE).queryTable()
        return [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)] for r in range(table.nRows)]

    def press(self, name):
        """Presses a button as a screen reader's activate command does, without the keyboard."""
        button = self.find(self.pyatspi.ROLE_PUSH_BUTTON, name)
        check(button is not None, f"no button {name} is shown")
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check("Press" in names, f"{name} offers no press action, only {names}")
        action.doAction(names.index("Press"))

    def check_generate_fills_the_list(self):
        """After 生成, the status text counts the rows and every row reads its serial and address."""
        status = wait_for("the status text after 生成", self.status_text)
        count = re.fullmatch(r"现在已经生成了(\d+)条地址！", status)
        check(count is not None, f"status reads {status!r}")
        rows = self.rows()
        check(len(rows) == int(count.group(1)) > 0, f"{len(rows)} rows read, status says {status}")
        for serial, (number, address) in enumerate(rows, start=1):
            check(number == str(serial) and address, f"row {serial} reads {number!r}, {address!r}")
        return len(rows)


def main(run, usage, whole_timeout):
    """Runs `run` with the command line's arguments within `whole_timeout` seconds; prints what
    failed, and the exit status says whether it passed. `usage` is the script's docstring, whose
    last line is its usage line."""
    usage_line = usage.strip().splitlines()[-1]
    arguments = sys.argv[1:]
    if len(arguments) != usage_line.count(" ") - 1:
        print(usage_line, file=sys.stderr)
        return 2

    def out_of_time(*_):
        raise Failure(f"the run took longer than {whole_timeout} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, lambda *_: out_of_time())
    signal.alarm(whole_timeout)
    started = time.monotonic()
    try:
        run(*arguments)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    except FileNotFoundError as missing:
        print(f"FAILED: {missing.filename} is not installed (scripts/setup installs it)", file=sys.stderr)
        return 1
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0
