#!/usr/bin/python3
"""The built program as a native Wayland client, the session Debian's desktop starts by default.

Starts its own headless weston, a private session bus and the sample site (the program's site
through QINDREL_SITE_HOST), runs the program on Qt's wayland platform with no X server to fall back on,
presses 生成 through AT-SPI as a screen reader's activate command does and reads the filled list.
Where the window goes is the compositor's business: nothing here depends on it. Everything it
started is gone when it ends.

usage: window_on_wayland_test.py PROGRAM SAMPLE_SITE
"""

import subprocess
import sys

from desktop_session import STEP_TIMEOUT, AccessibleWindow, Failure, Session, check, main

WHOLE_TIMEOUT = 120


def run(program, sample_site):
    with Session() as session:
        session.start_wayland()
        session.start_bus()
        session.start_site(sample_site)
        window = AccessibleWindow(session, program, "wayland", {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        check(window.frame.getRole() == window.pyatspi.ROLE_FRAME, f"the window reads as {window.frame.getRoleName()}")

        window.press("生成")
        window.check_generate_fills_the_list()

        window.process.terminate()
        try:
            window.process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end when asked to")
        # Nothing the program asked of the compositor failed on the way.
        complaints = [line for line in window.output().splitlines() if "wayland" in line.lower()]
        check(not complaints, "the program reported: " + "\n".join(complaints))


if __name__ == "__main__":
    sys.exit(main(run, __doc__, WHOLE_TIMEOUT))
