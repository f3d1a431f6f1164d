#!/usr/bin/python3
"""What Debian's screen reader, Orca, says of the built program, as a blind user plays it.

Starts its own Xvfb, a private session bus that says a screen reader runs, openbox, the sample
site, speech-dispatcher with espeak-ng on libao's null driver (nothing is heard), and Orca with a
home and preferences of its own. What Orca speaks is read live from its "speech" log. The user
Tabs through the controls, asks for the window's title (Orca+KP_Enter) and for the status bar
(the same, twice), presses 生成 and 导出 with Space and closes the notice. Orca allows one Orca
per user, so runs of this test wait for each other; everything it started is gone at the end.

usage: orca_test.py PROGRAM SAMPLE_SITE
"""

import fcntl
import os
import subprocess
import sys
import time

from desktop_session import STEP_TIMEOUT, TITLE, Desktop, Failure, check, main, wait_for
from window_on_x_test import Window

WHOLE_TIMEOUT = 240
ORCA_LOCK = "/tmp/qindrel-orca-test.lock"
QUIET = 1.5  # seconds without speech after which Orca has said all it will for a key

# Runs Orca with a handler on its "speech" logger that writes each utterance to a file at once
# (Orca's --debug-file is buffered), and ends Orca with the test should the test be killed.
ORCA_RUNNER = r'''
import ctypes, logging, os, runpy, signal, sys
ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
if os.getppid() != int(sys.argv[2]):
    sys.exit(1)
handler = logging.FileHandler(sys.argv[1], encoding="utf-8")
handler.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(handler)
sys.argv = ["orca"]
runpy.run_path("/usr/bin/orca", run_name="__main__")
'''

SPEECHD_CONF = '''AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "zh"
'''


class Speech:
    """What Orca has spoken so far, one utterance a line."""

    def __init__(self, path):
        self.path = path
        self.read = 0

    def all(self):
        try:
            with open(self.path, encoding="utf-8") as log:
                return [line[len("SPEECH OUTPUT: '"):].split("'")[0] for line in log.read().splitlines()
                        if line.startswith("SPEECH OUTPUT: '")]
        except FileNotFoundError:
            return []

    def new(self):
        """Utterances since the last call, once Orca has fallen quiet."""
        seen = len(self.all())
        quiet_since = time.monotonic()
        deadline = quiet_since + STEP_TIMEOUT
        while time.monotonic() - quiet_since < QUIET and time.monotonic() < deadline:
            time.sleep(0.1)
            if len(self.all()) != seen:
                seen = len(self.all())
                quiet_since = time.monotonic()
        spoken = self.all()[self.read:]
        self.read += len(spoken)
        return spoken


def start_speech(desktop):
    """speech-dispatcher for this run alone: a private socket, a null audio driver; it ends by
    itself half a minute after its last client has gone."""
    home = desktop.env["HOME"]
    with open(os.path.join(home, ".libao"), "w") as libao:
        libao.write("default_driver=null\n")
    config = desktop.path("speechd")
    os.makedirs(os.path.join(config, "modules"))
    open(os.path.join(config, "modules", "espeak-ng.conf"), "w").close()
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        conf.write(SPEECHD_CONF)
    socket = desktop.path("speechd.sock")
    desktop.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
    desktop.start(["speech-dispatcher", "--run-single", "--communication-method", "unix_socket",
                   "--socket-path", socket, "--config-dir", config, "--timeout", "30", "--log-dir", home],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("speech-dispatcher", lambda: os.path.exists(socket))


def start_orca(desktop):
    log = desktop.path("speech.log")
    orca = desktop.start(["/usr/bin/python3", "-c", ORCA_RUNNER, log, str(os.getpid())],
                         stop=lambda process: stop_orca(desktop, process),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    speech = Speech(log)
    wait_for("Orca to speak", speech.all, timeout=30)
    speech.new()
    return orca, speech


def stop_orca(desktop, orca):
    # Orca looks at its signals only when an accessibility event comes in: a key pressed in the
    # program's window brings one.
    orca.terminate()
    desktop.run(["xdotool", "key", "shift"])
    try:
        orca.wait(timeout=5)
    except subprocess.TimeoutExpired:
        orca.kill()
        orca.wait()


def orca_key(window, *keys):
    """Keys pressed with Orca's modifier (Insert) held."""
    window.desktop.run(["xdotool", "keydown", "Insert"])
    for key in keys:
        window.desktop.run(["xdotool", "key", key])
    window.desktop.run(["xdotool", "keyup", "Insert"])


def run(program, sample_site):
    with open(ORCA_LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
        check(not others.stdout.strip(), f"another Orca of this user runs ({others.stdout.split()}); Orca allows one")
        with Desktop(sample_site) as desktop:
            run_with_orca(desktop, program)


def run_with_orca(desktop, program):
    home = desktop.path("home")
    os.mkdir(home)
    desktop.env["HOME"] = home
    for name, below in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                        ("XDG_CACHE_HOME", ".cache")):
        desktop.env[name] = os.path.join(home, below)
    desktop.announce_screen_reader()
    start_speech(desktop)
    orca, speech = start_orca(desktop)
    # Every step is played whatever an earlier one said, so that a failure shows all Orca spoke.
    wrong = []

    def step(name, act):
        act()
        spoken = speech.new()
        print(f"{name}: {' | '.join(spoken) or '(nothing)'}")
        # On the way to a control each group is named once, and no layered pane.
        expect(not any("layered pane" in utterance for utterance in spoken), f"{name} said {spoken}")
        groups = [utterance for utterance in spoken if utterance.endswith(" panel.")]
        expect(len(groups) == len(set(groups)), f"{name} announced a group twice: {spoken}")
        return spoken

    def expect(condition, message):
        if not condition:
            wrong.append(message)

    window = Window(desktop, program, screen_reader_runs=True)
    step("window shown", lambda: None)

    # The window's title, asked for: Orca finds the frame around the focus.
    spoken = step("Orca+KP_Enter (title bar)", lambda: orca_key(window, "KP_Enter"))
    expect(TITLE in spoken or f"{TITLE}." in spoken, f"the title bar command said {spoken}")

    # Tab round the controls: each button is read by its caption.
    buttons = set()
    for _ in range(7):
        spoken = step("Tab", lambda: window.keys("Tab"))
        buttons.update(utterance[:-len(" push button.")] for utterance in spoken if utterance.endswith(" push button."))
    expect(buttons == {"生成", "取消", "导出"}, f"Tab read the buttons {sorted(buttons)}")

    window.press_until_focused("Tab", "push button:生成")
    speech.new()
    step("Space on 生成", lambda: window.keys("space"))
    status = wait_for("the status text after 生成", window.status_text)
    spoken = step("Orca+KP_Enter twice (status bar)", lambda: orca_key(window, "KP_Enter", "KP_Enter"))
    expect(any(status in utterance for utterance in spoken), f"the status bar command said {spoken}, the bar reads {status}")

    window.press_until_focused("Tab", "table:地址列表")
    speech.new()
    spoken = step("Down in the list", lambda: window.keys("Down"))
    row = window.rows()[1]
    expect([f"{row[0]}.", f"{row[1]}."] == spoken[-2:], f"the second row {row} was read as {spoken}")
    step("KP_8 (flat review: this line)", lambda: window.keys("KP_8"))

    window.press_until_focused("Tab", "push button:导出")
    speech.new()
    spoken = step("Space on 导出", lambda: window.keys("space"))
    expect("暂时不支持导出功能，请双击生成的地址自动复制到粘贴板。" in spoken, f"the notice was read as {spoken}")
    expect("确定 push button." in spoken, f"the notice's button was read as {spoken}")
    step("Return (closes the notice)", lambda: window.keys("Return"))

    stop_orca(desktop, orca)
    window.keys("Escape")
    try:
        window.process.wait(timeout=STEP_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("Esc did not end the program")
    check(not wrong, "Orca said what it should not:\n  " + "\n  ".join(wrong))


if __name__ == "__main__":
    sys.exit(main(run, __doc__, WHOLE_TIMEOUT))
