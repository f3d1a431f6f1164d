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
  click-then-tab       during 下一页's wait, a click on 取消, then a Press on the 说明 tab: the
                       click reaches 取消 before the page changes under the pointer
  disabled-lists       a Press on the city list while 生成's wait disables it, and on the mode
                       list, which is never enabled: neither opens, as a click would not open it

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


def act(window, role, name, action="Press"):
    """Runs a screen reader's action on a control, as Orca does; the control must offer it."""
    node = window.find(role, name)
    check(node is not None, f"no {name} is shown")
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    check(action in names, f"{name} offers no {action} action, only {names}")
    actions.doAction(names.index(action))


def shown_page(window):
    tabs = window.find(window.pyatspi.ROLE_PAGE_TAB_LIST)
    return tabs.name if tabs is not None else None


def open_lists(window):
    """The drop-down lists shown on the screen: a combo box's list is a window of its own."""
    found = []
    for app in window.pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != window.process.pid:
            continue
        for top in app:
            if top is not None and top.name != window.frame.name and top.getState().contains(window.pyatspi.STATE_SHOWING):
                found.append(top.getRoleName())
    window.walk(lambda o: found.append(o.name) if o.getRole() == window.pyatspi.ROLE_LIST else None)
    return found


def start_held_fetch(window, site, start):
    """Starts a fetch that the site holds; returns once the program has asked for the page and
    shows that it waits, which a screen reader can still read."""
    site.hold_next()
    start()
    check(site.requested.wait(15), "no page was asked for")
    wait_for("the busy text during the wait", lambda: window.status_text() == BUSY)


def click_cancel_during_next_page(window, site):
    """A first page, then a click on 取消 while the site holds the second."""
    site.released.set()
    window.press("生成")
    wait_for("the first page", lambda: window.status_text() == THREE_ROWS)
    start_held_fetch(window, site, lambda: window.press("下一页"))
    click(window, "取消")
    time.sleep(SETTLE)


def no_further_request(site, asked):
    time.sleep(2)
    check(site.count == asked, f"{site.count - asked} more pages were asked for after the wait")


def click_then_press(window, site):
    click_cancel_during_next_page(window, site)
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


def click_then_tab(window, site):
    click_cancel_during_next_page(window, site)
    act(window, window.pyatspi.ROLE_PAGE_TAB, "说明")
    time.sleep(SETTLE)
    check(shown_page(window) == "设置", f"the {shown_page(window)} page shows before the page was in")
    site.released.set()

    wait_for("the 说明 page", lambda: shown_page(window) == "说明")
    act(window, window.pyatspi.ROLE_PAGE_TAB, "设置")
    wait_for("the 设置 page", lambda: shown_page(window) == "设置")
    rows = window.rows()
    check(not rows, f"the list holds {len(rows)} rows: the click on 取消 landed on the 说明 page")


def disabled_lists(window, site):
    start_held_fetch(window, site, lambda: window.press("生成"))
    act(window, window.pyatspi.ROLE_COMBO_BOX, "北京")
    time.sleep(SETTLE)
    check(not open_lists(window), f"the disabled city list opened during the wait: {open_lists(window)}")
    site.released.set()
    wait_for("the page", lambda: window.status_text() == THREE_ROWS)
    time.sleep(SETTLE)
    check(not open_lists(window), f"a list opened after the wait: {open_lists(window)}")
    act(window, window.pyatspi.ROLE_COMBO_BOX, "模式一")
    time.sleep(SETTLE)
    check(not open_lists(window), f"the disabled mode list opened: {open_lists(window)}")


SCENARIOS = {"click-then-press": click_then_press, "press-cancel-next": press_cancel_next,
             "close-then-presses": close_then_presses, "click-then-tab": click_then_tab,
             "disabled-lists": disabled_lists}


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
