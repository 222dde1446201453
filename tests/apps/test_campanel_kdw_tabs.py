#!/usr/bin/python3
"""The camera panel with the suite's Kdw plug-ins alone and the first emulated Kdw camera, in a
scenario prefix of its own: every tab of the Kdw panel as a user meets it, each in a case of its
own. The tab is opened by its button, its picture taken, and the view checks run inside the
program (every text readable on its background, none cut, every control inside its window and its
clip); the Status, Setup, SSD and Mfg tabs, with the camera's values, match their goldens.

    test_campanel_kdw_tabs.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
        --view-check <folder of the view-check hook>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram  # noqa: E402
from test_campanel import CPrefix  # noqa: E402
from test_campanel_kdw_correction import ENVIRONMENT, PLUGINS, connect_first_camera  # noqa: E402

# The seven tabs of the connected camera's bar, right of the three 40-pixel buttons at 640 pixels
# wide: (name, middle of the tab's button, whether the tab has a golden).
TABS = [
    ("status", 157, True),
    ("setup", 231, True),
    ("correction", 305, False),
    ("video", 380, False),
    ("advanced", 454, False),
    ("ssd", 528, True),
    ("mfg", 603, True),
]
TAB_Y = 20
# The current tab's accent bar along the bottom of its button.
ACCENT = "#1780EC"
ACCENT_Y = 37
# Where the pointer rests for the pictures: on the bar's camera icon, which has no tool tip.
RESTING_POINTER = (20, 20)
# Values that move while the emulated camera runs (its clock, its operating time, its
# temperatures, the frame counters) differ from picture to picture: the goldens allow for them.
MOVING_VALUES_ALLOWANCE = 1500


class CamPanelKdwTabsTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        appdriver.OPTIONS.plugins = appdriver.OPTIONS.lib
        self.prefix = CPrefix(PLUGINS)

    def tearDown(self):
        self.prefix.close()

    def check_tab(self, name, x, golden):
        env = appdriver.view_check_env(ENVIRONMENT)
        with CProgram(self.prefix.program, library_path=self.prefix.lib, name="CamPanel", env=env) as run:
            window = connect_first_camera(run, f"kdw-tab-{name}")
            run.click_until_colour(window, (x, TAB_Y), (x - 10, ACCENT_Y, 20, 2), ACCENT, f"kdw-tab-{name}-open")
            appdriver.xdotool("mousemove", "--window", window, *map(str, RESTING_POINTER))
            shot = f"campanel-kdw-tab-{name}"
            if golden:
                run.matches_golden(window, shot, allowance=MOVING_VALUES_ALLOWANCE)
            else:
                run.settled_screenshot(window, shot)
            self.assertEqual("\n".join(appdriver.view_problems(run, shot, (appdriver.ICON_GLYPH_PROBLEMS,))), "")
            self.assertEqual(run.close_and_wait(window), 0, run.output())


def add_case(name, x, golden):
    setattr(CamPanelKdwTabsTest, f"test_{name}_tab", lambda self: self.check_tab(name, x, golden))


for tab in TABS:
    add_case(*tab)


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
