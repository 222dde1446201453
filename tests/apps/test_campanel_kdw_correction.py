#!/usr/bin/python3
"""The camera panel with the suite's Kdw plug-ins alone and the first emulated Kdw camera, in a
scenario prefix of its own: the Kdw panel's connect button opens the camera finder over the
emulated cameras, clicking the first connects it, the Status tab shows a value in every row of what
the camera reads, and the Correction tab shows the camera's presets with their NUCs and the
correction switches as its golden does.

    test_campanel_kdw_correction.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram  # noqa: E402
from test_campanel import CPrefix, TITLE  # noqa: E402

PLUGINS = ("libtyxcamKDW.so", "libtyxcamuiKDW.so")
# The finder lists the plug-in's emulated cameras only when emulators are on.
ENVIRONMENT = {"TYXCAM_ENABLE_EMULATORS": "1"}

# Positions in the Kdw panel (camui-plugins/kdw/kdw/kdwmain.qml) at 640 pixels wide: the connect
# button, and the Correction tab, the third of the seven tabs (the emulated camera has an SSD, and
# the panel shows its Mfg tab) in the bar right of the three 40-pixel buttons (x 269 to 343).
KDW_CONNECT = (20, 20)
CORRECTION_TAB = (305, 20)
# Along the bottom of the Correction tab's button: the accent bar once the tab is the current one.
CORRECTION_TAB_PROBE = (295, 37, 20, 2)
TAB_SELECTED = "#1780EC"
# The finder popup (camui/tyxcamui/controls/CameraFinderPopup.qml): the five emulated Kdw cameras
# 40 pixels apart below the header; the popup reaches below y 260 only once all are listed.
FIRST_ROW = (100, 88)
LISTED_PROBE = (4, 260, 4, 4)

KDW_NO_CAMERA_STRIP = "#FF6A00"
NO_CAMERA_PROBE = (20, 60, 100, 4)
# The same banner right of the finder popup, which covers the probe above while it is open.
NO_CAMERA_PROBE_BESIDE_FINDER = (440, 62, 100, 4)
# With the connected camera's SSD tab the bar holds seven tabs: the current Status tab's accent bar
# then ends left of x 195 (of the six without one it reaches x 206), and the bar's own colour shows.
SEVENTH_TAB_EDGE = (198, 37, 4, 2)
TAB_EDGE = "#22222B"
FINDER_BACKGROUND = "#2F2F37"


# The Status tab, current once the camera is connected: the value column right of x 258, a row
# every 19 pixels from the integration time at y 83, the temperatures from the FPA at y 250.
STATUS_VALUES = {"Integration Time": 83, "Frame Size": 102, "Frame Rate": 121, "Time": 140, "Operating Time": 159,
                 "FPA": 250, "Front Panel": 269, "Air Gap": 288, "Internal": 307}
STATUS_VALUE_X = 258


def connect_first_camera(run, shot):
    """Waits for the panel's window with its no-camera banner, connects the first emulated camera
    through the finder and waits until the banner has gone and the bar has the camera's tabs;
    answers the window. The pictures are kept as <shot>-start, <shot>-finder and <shot>-connected.
    The finder stays open a while after the click on a loaded machine, so the banner is probed
    where the popup does not cover it."""
    window = run.window(TITLE)
    run.wait_colour(window, NO_CAMERA_PROBE, KDW_NO_CAMERA_STRIP, shot + "-start")
    run.click(window, *KDW_CONNECT)
    run.wait_colour(window, LISTED_PROBE, FINDER_BACKGROUND, shot + "-finder")
    run.click(window, *FIRST_ROW)
    run.wait_colour(window, NO_CAMERA_PROBE_BESIDE_FINDER, lambda colour: colour != KDW_NO_CAMERA_STRIP,
                    shot + "-connected")
    run.wait_colour(window, SEVENTH_TAB_EDGE, TAB_EDGE, shot + "-connected")
    return window


class CamPanelKdwCorrectionTest(unittest.TestCase):
    def setUp(self):
        appdriver.OPTIONS.plugins = appdriver.OPTIONS.lib
        self.prefix = CPrefix(PLUGINS)

    def tearDown(self):
        self.prefix.close()

    def test_the_correction_tab_of_the_emulated_camera(self):
        with CProgram(self.prefix.program, library_path=self.prefix.lib, name="CamPanel", env=ENVIRONMENT) as run:
            window = connect_first_camera(run, "kdw")
            # A click that lands while the panel still lays out the connected camera's tabs is lost.
            run.click_until_colour(window, CORRECTION_TAB, CORRECTION_TAB_PROBE, TAB_SELECTED, "kdw-correction-tab")
            run.matches_golden(window, "campanel-kdw-correction")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_the_status_tab_shows_what_the_emulated_camera_reads(self):
        with CProgram(self.prefix.program, library_path=self.prefix.lib, name="CamPanel", env=ENVIRONMENT) as run:
            window = connect_first_camera(run, "kdw-status")

            def empty_rows():
                path = run.screenshot(window, "kdw-status-values")
                return [name for name, y in STATUS_VALUES.items()
                        if appdriver.flat(path, (STATUS_VALUE_X, y - 8, 180, 16))]

            # The clock and the temperatures come with the tab's first tick, the rest with its refresh.
            run.wait_for(lambda: not empty_rows(), "a value in every row of the Status tab")
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
