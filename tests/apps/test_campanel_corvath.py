#!/usr/bin/python3
"""The camera panel with the suite's Kdw and Corvath plug-ins and the emulated Corvath camera, in a
scenario prefix of its own (the build's libraries with those four plug-ins only, so that the
camera-kind list is the same in every build): the panel starts on the Kdw kind, the Kdw panel's
configuration menu chooses the Quelm kind and the Corvath panel replaces it, the Corvath panel's
connect button opens the camera finder over the emulated cameras, and clicking the emulated Quelm
camera connects it and fills the Setup page; the finder keeps it as the last camera.

    test_campanel_corvath.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from test_campanel import CPrefix, TITLE  # noqa: E402

PLUGINS = ("libtyxcamCorvath.so", "libtyxcamKDW.so", "libtyxcamuiCorvath.so", "libtyxcamuiKDW.so")

# Positions in the Kdw panel (camui-plugins/kdw/kdw/kdwmain.qml): the configuration button, the
# kind combo box at the top of its menu, and the Quelm family ("QL-8x00", fourth of the Corvath
# kinds, which the loader registers before the Kdw ones) in the combo box's list.
KDW_CONFIG = (100, 20)
KDW_KIND_COMBO = (200, 65)
QUELM_IN_LIST = (130, 133)
# Positions in the Corvath panel (camui-plugins/corvath/corvath/corvathmain.qml): the connect
# button, and the rows of the finder popup (camui/tyxcamui/controls/CameraFinderPopup.qml): six
# found cameras 40 apart below the header, each with its name from x 48 on its first line.
CORVATH_CONNECT = (20, 20)
FOUND_ROWS = 6
FIRST_ROW_TOP = 72
ROW_PITCH = 40

# Colours that tell the steps apart.
KDW_NO_CAMERA_STRIP = "#FF6A00"
DARK = "#111111"
POPUP_LIST = "#2F2F37"
FINDER_BACKGROUND = "#2F2F37"


def brightness(path, x, y, width, height):
    """The mean grey level (0 to 1) of a rectangle of a picture."""
    text = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-colorspace",
                           "Gray", "-format", "%[fx:mean]", "info:"], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    return float(text)


class CamPanelCorvathTest(unittest.TestCase):
    def setUp(self):
        appdriver.OPTIONS.plugins = appdriver.OPTIONS.lib
        self.prefix = CPrefix(PLUGINS)

    def tearDown(self):
        self.prefix.close()

    def test_choosing_the_quelm_kind_and_connecting_the_emulated_camera(self):
        with self.prefix.run() as run:
            window = run.window(TITLE)
            # The start kind "KDW-SC": the Kdw panel, no camera connected.
            run.wait_colour(window, (20, 60, 100, 4), KDW_NO_CAMERA_STRIP, "corvath-start")

            run.click(window, *KDW_CONFIG)
            run.wait_colour(window, (82, 100, 4, 300), DARK, "corvath-menu")
            run.click(window, *KDW_KIND_COMBO)
            # The list of kinds covers the menu.
            run.wait_colour(window, (92, 280, 4, 20), POPUP_LIST, "corvath-kinds")
            run.click(window, *QUELM_IN_LIST)
            # The Corvath panel: its Setup page's dark frame under a light tool bar.
            run.wait_colour(window, (4, 44, 4, 4), DARK, "corvath-panel")
            run.matches_golden(window, "campanel-corvath-kind")

            run.click(window, *CORVATH_CONNECT)
            # The finder lists the six emulated cameras once its search has run (the popup reaches
            # down past the last row); they come in the order their searches end. The emulated
            # Quelm camera has the longest name of the six ("VURK Quelm Emulator"), so its first
            # line is the brightest.
            run.wait_colour(window, (4, 300, 4, 4), FINDER_BACKGROUND, "corvath-finder")
            shot = run.screenshot(window, "corvath-finder")
            tops = [FIRST_ROW_TOP + ROW_PITCH * row for row in range(FOUND_ROWS)]
            quelm = max(tops, key=lambda top: brightness(shot, 48, top, 140, 14))
            run.click(window, 100, quelm + 16)
            # Connected: the Setup page grows by the row of the camera's window sizes.
            run.wait_colour(window, (300, 200, 40, 10), DARK, "corvath-connected")
            run.matches_golden(window, "campanel-corvath-connected")

            last = os.path.join(run.data, "VURK Systems", TITLE, "lastCamera.xml")
            run.wait_for(lambda: os.path.exists(last), "the last camera's file")
            with open(last) as text:
                self.assertIn("CorvathEmu", text.read())
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
