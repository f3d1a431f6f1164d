#!/usr/bin/python3
"""Input given while a page is held back, from the mouse, the keyboard, the window manager and a
screen reader (AT-SPI's Press, as Orca sends it), on a real X server: after the page it is handled
in the order it came, each judged by the window as it is when its turn comes, and a close ends
everything given after it.

SCENARIO is one of:
  click-then-press     during 下一页's wait, a click on 取消, then a Press on 导出: the list is
                       emptied before the notice opens
  press-cancel-next    during 生成's wait, a Press on 取消, then on 下一页: 取消 disables 下一页,
                       so its Press does nothing, as a click would
  close-then-presses   during 生成's wait, the window manager's close, then Presses on 下一页:
                       the window closes after the page and nothing more is fetched

usage: input_order_on_x_test.py PROGRAM SAMPLE_SITE SCENARIO
"""

import subprocess
import sys
import time

from desktop_session import Desktop, Failure, check, main, wait_for
from fetch_wait_on_x_test import HeldSite, centre_of
from window_on_x_test import Window

WHOLE_TIMEOUT = 150
SETTLE = 0.5  # seconds for an input to reach the program before the next
THREE_ROWS = "现在已经生成了3条地址！"
BUSY = "正在生成地址，请稍等。"


def enabled(window, name):
    button = window.find(window.pyatspi.ROLE_PUSH_BUTTON, name)
    check(button is not None, f"no button {name} is shown")
    return button.getState().contains(window.pyatspi.STATE_ENABLED)


def click(window, name):
    x, y = centre_of(window, window.pyatspi.ROLE_PUSH_BUTTON, name)
    window.desktop.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])


def start_held_fetch(window, site, start):
    """Starts a fetch that the site holds; returns once the program has asked for the page and
    shows that it waits, which a screen reader can still read."""
    site.hold_next()
    start()
    check(site.requested.wait(15), "no page was asked for")
    wait_for("the busy text during the wait", lambda: window.status_text() == BUSY)


def no_further_request(site, asked):
    time.sleep(2)
    check(site.count == asked, f"{site.count - asked} more pages were asked for after the wait")


def click_then_press(window, site):
    site.released.set()
    window.press("生成")
    wait_for("the first page", lambda: window.status_text() == THREE_ROWS)
    start_held_fetch(window, site, lambda: window.press("下一页"))
    click(window, "取消")
    time.sleep(SETTLE)
    window.press("导出")
    time.sleep(SETTLE)
    check(window.notice() is None, "导出 acted before the page was in")
    site.released.set()

    wait_for("the notice of 导出", window.notice)
    rows = window.rows()
    check(not rows, f"the notice opened with {len(rows)} rows in the list: 取消 has not acted before it")
    check(enabled(window, "生成"), "生成 is disabled when the notice opens")
    window.keys("Return")
    wait_for("the notice to close", lambda: not window.notice())
    check(not window.rows() and enabled(window, "生成"), "取消 was lost")
    no_further_request(site, 2)


def press_cancel_next(window, site):
    start_held_fetch(window, site, lambda: window.press("生成"))
    window.press("取消")
    time.sleep(SETTLE)
    window.press("下一页")
    time.sleep(SETTLE)
    site.released.set()

    wait_for("the page", lambda: window.status_text() == THREE_ROWS)
    no_further_request(site, 1)
    rows = window.rows()
    check(not rows, f"the list holds {len(rows)} rows after 取消")
    check(enabled(window, "生成"), "生成 is disabled after 取消")
    check(not enabled(window, "下一页"), "下一页 is enabled after 取消")


def close_then_presses(window, site):
    start_held_fetch(window, site, lambda: window.press("生成"))
    window.keys("alt+F4")  # the window manager's close, as its title-bar button sends it
    time.sleep(SETTLE)
    check(window.process.poll() is None, "the window closed before the page was in")
    for _ in range(2):
        window.press("下一页")
        time.sleep(SETTLE)
    site.released.set()

    released = time.monotonic()
    try:
        status = window.process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise Failure("the close given during the wait never closed the window")
    check(status == 0, f"the program ended with status {status}")
    check(site.count == 1, f"{site.count - 1} more pages were asked for after the close")
    check(time.monotonic() - released < 3, f"the program ended {time.monotonic() - released:.1f} s after the page")


SCENARIOS = {"click-then-press": click_then_press, "press-cancel-next": press_cancel_next,
             "close-then-presses": close_then_presses}


def run(program, sample_site, scenario):
    check(scenario in SCENARIOS, f"no scenario {scenario!r}; there are {sorted(SCENARIOS)}")
    site = HeldSite()
    try:
        with Desktop(sample_site) as desktop:
            desktop.env["http_proxy"] = site.url()
            window = Window(desktop, program)
            wait_for("the window manager's frame", window.outer_rect)
            SCENARIOS[scenario](window, site)
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(main(run, __doc__, WHOLE_TIMEOUT))
