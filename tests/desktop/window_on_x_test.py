#!/usr/bin/python3
"""The built program on a real X server, as a keyboard user and a screen reader meet it.

Starts its own Xvfb, a private session bus, openbox as the window manager and the sample site
on a free port, named to the program in QINDREL_SITE_HOST, then types keys with
xdotool and reads the window through AT-SPI, the bus that screen readers use. Everything it
started is gone when it ends, whether it passes or fails.

usage: window_on_x_test.py PROGRAM SAMPLE_SITE
"""

import re
import subprocess
import sys
import time

from desktop_session import STEP_TIMEOUT, TITLE, AccessibleWindow, Desktop, Failure, check, main, wait_for

SCREEN = (1024, 768)
WHOLE_TIMEOUT = 150  # for the whole run; ctest's own limit is above it


class Window(AccessibleWindow):
    """The program's window on X, typed at with xdotool."""

    def __init__(self, desktop, program, extra_env=None, screen_reader_runs=False):
        # Qt 6.4 joins the accessibility bus only when asked to or when a screen reader runs.
        env = dict(extra_env or {})
        if not screen_reader_runs:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        super().__init__(desktop, program, "xcb", env)
        self.desktop = desktop
        self.xid = wait_for("the window to be shown", self._window_id)

    def _window_id(self):
        ids = self.desktop.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                "--name", f"^{TITLE}$"]).split()
        return ids[0] if ids else None

    def keys(self, *names):
        for name in names:
            # Through XTEST to whatever has the focus, as a keyboard types: not sent to the window.
            self.desktop.run(["xdotool", "key", "--clearmodifiers", name])
            time.sleep(0.15)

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

    def notice(self):
        """The open notice's text and button names as a screen reader reads them, or None."""
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != self.process.pid:
                continue
            for window in app:
                if window is None or window.name != "信息：" or not window.getState().contains(self.pyatspi.STATE_SHOWING):
                    continue
                texts, buttons = [], []
                self.walk(lambda o: (buttons if o.getRole() == self.pyatspi.ROLE_PUSH_BUTTON else texts).append(o.name),
                          window)
                return window.getRoleName(), [t for t in texts if t], buttons
        return None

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


def check_groups_named_once(window):
    """No named group carries the name of a group around it, and nothing reads as a layered pane."""
    repeats = []

    def visit(node, outer=()):
        role = node.getRole()
        check(role != window.pyatspi.ROLE_LAYERED_PANE, "a layered pane is shown")
        if role == window.pyatspi.ROLE_PANEL and node.name:
            if node.name in outer:
                repeats.append(node.name)
            outer = outer + (node.name,)
        for child in node:
            if child is not None and child.getState().contains(window.pyatspi.STATE_SHOWING) \
                    and child.getRole() != window.pyatspi.ROLE_TABLE:
                visit(child, outer)

    visit(window.frame)
    check(not repeats, f"groups repeat the name of a group around them: {repeats}")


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

        # A screen reader finds the window as a frame (its title and status bar commands look
        # for one), announces each named group once on the way to a control, and passes over
        # the tab control's page area.
        check(window.frame.getRole() == window.pyatspi.ROLE_FRAME, f"the window reads as {window.frame.getRoleName()}")
        check_groups_named_once(window)

        # 生成 from the keyboard; the screen reader reads the count and every row.
        window.press_until_focused("Tab", "push button:生成")
        window.keys("Return")
        window.check_generate_fills_the_list()
        table = window.find(window.pyatspi.ROLE_TABLE).queryTable()
        headers = [(table.getColumnDescription(c), getattr(table.getColumnHeader(c), "name", None))
                   for c in range(table.nColumns)]
        check(headers == [("序号", "序号"), ("地址", "地址")], f"the list's column headers read {headers}")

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
        notice = wait_for("the Export notice", window.notice)
        check(notice == ("alert", ["暂时不支持导出功能，请双击生成的地址自动复制到粘贴板。"], ["确定"]),
              f"the notice reads {notice}")
        window.keys("Return")
        wait_for("the notice to close", lambda: not window.notice())
        check(window.find(window.pyatspi.ROLE_COMBO_BOX, "北京") is not None, "Enter in the list picked a city")

        # Esc closes the window and the program ends normally.
        window.keys("Escape")
        try:
            status = window.process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("Esc did not end the program")
        check(status == 0, f"the program ended with status {status}")


if __name__ == "__main__":
    sys.exit(main(run, __doc__, WHOLE_TIMEOUT))
