#!/usr/bin/python3
"""The built program on a high-DPI screen: at 150 % and 200 % (QT_SCALE_FACTOR) the window on
the X server is the 100 % size times the scale, and its picture, shrunk back, is the 100 % one:
every control, border and line of text grown alike, none left at its 100 % size or place.

The accessibility bus reports logical coordinates, the same at every scale, so this judges what
the X server holds: the window's size and its pixels. Both pages of the window are compared.
Starts its own Xvfb (large enough for the 200 % window), session bus, openbox and sample site.

usage: window_scaled_test.py PROGRAM SAMPLE_SITE
"""

import sys
import time

from PIL import Image, ImageChops, ImageFilter, ImageGrab, ImageStat

from desktop_session import STEP_TIMEOUT, Desktop, Failure, check, main, wait_for
from window_on_x_test import Window

SCREEN = (2048, 1536)
CLIENT = (484, 413)
SCALES = {"1.5": (726, 620), "2": (968, 826)}
WHOLE_TIMEOUT = 170
# Text is hinted and anti-aliased for its own pixel size, so a picture shrunk back differs from
# the 100 % one in the strokes of the glyphs. Blurred at this radius those differences fade,
# while anything drawn at another size or place still stands out in the tile that holds it.
BLUR_RADIUS = 2
TILE = 16
WORST_TILE = 16  # mean difference of grey levels (0..255) in any one tile
WHOLE_PICTURE = 3  # mean difference over the whole picture


def picture(window, size):
    """The window's client area as the X server holds it, once it has stopped changing."""
    def stable():
        x, y = window.origin()
        first = ImageGrab.grab(bbox=(x, y, x + size[0], y + size[1]), xdisplay=window.desktop.env["DISPLAY"])
        time.sleep(0.3)
        second = ImageGrab.grab(bbox=(x, y, x + size[0], y + size[1]), xdisplay=window.desktop.env["DISPLAY"])
        return second.convert("RGB") if ImageChops.difference(first, second).getbbox() is None else None
    return wait_for("the window to be painted", stable)


def difference(reference, scaled):
    """The worst tile's and the whole picture's mean difference once `scaled` is shrunk to the
    reference's size and both are blurred alike."""
    blurred = [image.convert("L").filter(ImageFilter.GaussianBlur(BLUR_RADIUS))
               for image in (reference, scaled.resize(reference.size, Image.Resampling.BOX))]
    diff = ImageChops.difference(*blurred)
    width, height = diff.size
    worst = max((ImageStat.Stat(diff.crop((x, y, min(width, x + TILE), min(height, y + TILE)))).mean[0], (x, y))
                for y in range(0, height, TILE) for x in range(0, width, TILE))
    return worst, ImageStat.Stat(diff).mean[0]


class ScaledWindow(Window):
    def __init__(self, desktop, program, scale):
        super().__init__(desktop, program, {"QT_SCALE_FACTOR": scale} if scale != "1" else {})

    def origin(self):
        info = self.desktop.run(["xwininfo", "-id", self.xid])
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if "Absolute upper-left" in line)
        return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])

    def size(self):
        info = self.desktop.run(["xwininfo", "-id", self.xid])
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if line.strip().startswith(("Width", "Height")))
        return int(values["Width"]), int(values["Height"])

    def pages(self, size):
        """Pictures of the settings page and of the notes page."""
        shots = [picture(self, size)]
        tab = wait_for("the notes tab", lambda: self.find(self.pyatspi.ROLE_PAGE_TAB, "说明"))
        tab.queryAction().doAction(0)
        wait_for("the notes page", lambda: self.find(self.pyatspi.ROLE_LABEL, "其他内容待更新..."))
        shots.append(picture(self, size))
        return shots

    def close(self):
        self.keys("Escape")
        try:
            status = self.process.wait(timeout=STEP_TIMEOUT)
        except Exception:
            raise Failure("Esc did not end the program")
        check(status == 0, f"the program ended with status {status}")


def run(program, sample_site):
    with Desktop(sample_site, SCREEN) as desktop:
        window = ScaledWindow(desktop, program, "1")
        check(window.size() == CLIENT, f"at 100 % the window is {window.size()}")
        references = window.pages(CLIENT)
        window.close()

        for scale, size in SCALES.items():
            window = ScaledWindow(desktop, program, scale)
            shown = window.size()
            check(shown == size, f"at {scale} the window is {shown[0]} x {shown[1]}, not {size[0]} x {size[1]}")
            for page, reference, scaled in zip(("settings", "notes"), references, window.pages(size)):
                (worst, (x, y)), whole = difference(reference, scaled)
                print(f"scale {scale}, {page} page: worst tile {worst:.1f} at ({x}, {y}), whole picture {whole:.2f}")
                check(worst < WORST_TILE and whole < WHOLE_PICTURE,
                      f"at {scale} the {page} page, shrunk back, differs from the 100 % one: mean {whole:.2f}, "
                      f"{worst:.1f} in the {TILE} px tile at ({x}, {y}) of the 100 % picture")
            window.close()


if __name__ == "__main__":
    sys.exit(main(run, __doc__, WHOLE_TIMEOUT))
