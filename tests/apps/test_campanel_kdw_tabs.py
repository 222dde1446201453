#!/usr/bin/python3
"""The camera panel with the suite's Kdw plug-ins alone and the first emulated Kdw camera, in a
scenario prefix of its own: every tab of the Kdw panel as a user meets it, each in a case of its
own, and the panel's popups and dialogs. Each is opened as a user opens it, its picture taken,
and the view checks run inside the program (every text readable on its background, none cut,
every control inside its window and its clip); the Status, Setup, SSD and Mfg tabs, with the
camera's values, match their goldens, and the SSD tab is checked again scrolled down to its
record settings.

    test_campanel_kdw_tabs.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
        --view-check <folder of the view-check hook>
"""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram  # noqa: E402
from test_campanel import CPrefix, TITLE  # noqa: E402
from test_campanel_kdw_correction import (ENVIRONMENT, FINDER_BACKGROUND, FIRST_ROW, KDW_CONNECT,  # noqa: E402
                                          KDW_NO_CAMERA_STRIP, LISTED_PROBE, NO_CAMERA_PROBE, PLUGINS,
                                          connect_first_camera)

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
# The SSD tab scrolled down to its record settings (the frames to record, the pretrigger frames),
# five wheel steps at a place of the tab that does not scroll by itself.
SSD_SCROLL = (320, 300, 5, 5)
# The configuration menu of the panel's menu button, on the panel's dark ground, and the camera
# kind box at its top with its list open over the menu, on the popups' colour.
CONFIG_BUTTON = (100, 20)
CONFIG_PROBE = (82, 100, 4, 300)
DARK = "#111111"
KIND_BOX = (200, 65)
KIND_LIST_PROBE = (92, 100, 4, 20)
POPUP_COLOUR = "#2F2F37"
# Dialogs of the panel: (shot, tab, the clicks that open it). The Correction tab's "Manage NUCs"
# and "Load NUC Options" buttons; the configuration menu's "Save State As" (the file dialog),
# "Manage States", "Adjust Time" and "About" entries, 37 pixels apart.
MENU_ENTRY_X = 220
DIALOGS = [
    ("manage-nucs", "correction", [(65, 75)]),
    ("nuc-options", "correction", [(182, 75)]),
    ("save-state-as", "status", [CONFIG_BUTTON, (MENU_ENTRY_X, 138)]),
    ("manage-states", "status", [CONFIG_BUTTON, (MENU_ENTRY_X, 212)]),
    ("adjust-time", "status", [CONFIG_BUTTON, (MENU_ENTRY_X, 360)]),
    ("about", "status", [CONFIG_BUTTON, (MENU_ENTRY_X, 397)]),
]
# On the scrolled SSD tab the frames-to-record field, and a number beyond the camera's memory typed
# into it (shown as out of range until corrected).
FRAMES_FIELD = (380, 308)
TOO_MANY_FRAMES = "99999"
# On the scrolled SSD tab the playback rate field, whose tool tip tells its maximum while the
# pointer is over it.
PLAYBACK_RATE_FIELD = (320, 157)
# Without a camera the Status tab's saturation glyph (a question mark) is in the panel's secondary
# grey, which is the point of that state; the word "Unknown" beside it says the same, readably.
UNKNOWN_SATURATION_GLYPH = "\tcontrast\tQQuickText saturationIcon \"\uf059\""
# The Setup tab's frame-rate boxes confirm a value the camera took with two marks that show, fade
# to a dim grey and vanish within seconds; a picture taken while they fade is no fault, at whatever
# shade between white and nothing the fade has reached (the checks name the shade they saw).
FADING_MARKS = '\tcontrast\tQQuickText "[\uf00c\uf05a]" [^\t]* in QQuickItem\t#[0-9a-f]{6} on '
# Pixels that differ once a dialog covers the tab.
DIALOG_SHOWN = 2000


class CamPanelKdwTabsTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        appdriver.OPTIONS.plugins = appdriver.OPTIONS.lib
        self.prefix = CPrefix(PLUGINS)

    def tearDown(self):
        self.prefix.close()

    def run_panel(self):
        return CProgram(self.prefix.program, library_path=self.prefix.lib, name="CamPanel",
                        env=appdriver.view_check_env(ENVIRONMENT))

    def assert_readable(self, run, shot, allowed=()):
        problems = appdriver.view_problems(run, shot, (appdriver.ICON_GLYPH_PROBLEMS, FADING_MARKS, *allowed))
        self.assertEqual("\n".join(problems), "", shot)

    def open_tab(self, run, window, name):
        x = dict((tab, x) for tab, x, _ in TABS)[name]
        run.click_until_colour(window, (x, TAB_Y), (x - 10, ACCENT_Y, 20, 2), ACCENT, f"kdw-tab-{name}-open")
        appdriver.xdotool("mousemove", "--window", window, *map(str, RESTING_POINTER))

    def check_tab(self, name, golden):
        with self.run_panel() as run:
            window = connect_first_camera(run, f"kdw-tab-{name}")
            self.open_tab(run, window, name)
            shot = f"campanel-kdw-tab-{name}"
            if golden:
                run.matches_golden(window, shot, allowance=MOVING_VALUES_ALLOWANCE,
                                  settle_allowance=MOVING_VALUES_ALLOWANCE)
            else:
                run.settled_screenshot(window, shot, allowance=MOVING_VALUES_ALLOWANCE)
            self.assert_readable(run, shot)
            if name == "ssd":
                x, y, button, steps = SSD_SCROLL
                run.wheel(window, (x, y), button, steps, shot + "-scrolled")
                appdriver.xdotool("mousemove", "--window", window, *map(str, RESTING_POINTER))
                resting = run.settled_screenshot(window, shot + "-scrolled", allowance=MOVING_VALUES_ALLOWANCE)
                self.assert_readable(run, shot + "-scrolled")
                appdriver.xdotool("mousemove", "--window", window, *map(str, PLAYBACK_RATE_FIELD))
                run.wait_for(lambda: (appdriver.compare(resting, run.screenshot(window, shot + "-tool-tip.probe"),
                                                        "2%") or 0) > 0, "the playback rate's tool tip")
                run.settled_screenshot(window, shot + "-tool-tip", allowance=MOVING_VALUES_ALLOWANCE)
                self.assert_readable(run, shot + "-tool-tip")
                run.replace_text(window, FRAMES_FIELD, TOO_MANY_FRAMES)
                appdriver.xdotool("mousemove", "--window", window, *map(str, RESTING_POINTER))
                run.settled_screenshot(window, shot + "-out-of-range", allowance=MOVING_VALUES_ALLOWANCE)
                self.assert_readable(run, shot + "-out-of-range")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_the_finder_and_the_configuration_menu(self):
        with self.run_panel() as run:
            window = run.window(TITLE)
            run.wait_colour(window, NO_CAMERA_PROBE, KDW_NO_CAMERA_STRIP, "kdw-views-start")
            not_connected = (re.escape(UNKNOWN_SATURATION_GLYPH),)
            self.assert_readable(run, "campanel-kdw-views-no-camera", not_connected)
            run.click(window, *KDW_CONNECT)
            run.wait_colour(window, LISTED_PROBE, FINDER_BACKGROUND, "kdw-views-finder")
            self.assert_readable(run, "campanel-kdw-views-finder", not_connected)
            run.click(window, *FIRST_ROW)
            run.wait_colour(window, NO_CAMERA_PROBE, lambda colour: colour != KDW_NO_CAMERA_STRIP,
                            "kdw-views-connected")
            run.click(window, *CONFIG_BUTTON)
            run.wait_colour(window, CONFIG_PROBE, DARK, "kdw-views-menu")
            self.assert_readable(run, "campanel-kdw-views-menu")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_the_camera_kinds(self):
        """The kind box of the configuration menu, which takes a choice only without a camera."""
        with self.run_panel() as run:
            window = run.window(TITLE)
            run.wait_colour(window, NO_CAMERA_PROBE, KDW_NO_CAMERA_STRIP, "kdw-kinds-start")
            run.click(window, *CONFIG_BUTTON)
            run.wait_colour(window, CONFIG_PROBE, DARK, "kdw-kinds-menu")
            run.click(window, *KIND_BOX)
            run.wait_colour(window, KIND_LIST_PROBE, POPUP_COLOUR, "kdw-kinds-list")
            self.assert_readable(run, "campanel-kdw-views-kinds", (re.escape(UNKNOWN_SATURATION_GLYPH),))
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def check_dialog(self, name, tab, clicks):
        with self.run_panel() as run:
            window = connect_first_camera(run, f"kdw-dialog-{name}")
            self.open_tab(run, window, tab)
            shot = f"campanel-kdw-dialog-{name}"
            for point in clicks[:-1]:
                run.click(window, *point)
            before = run.settled_screenshot(window, shot + ".before", allowance=MOVING_VALUES_ALLOWANCE)
            run.click(window, *clicks[-1])
            appdriver.xdotool("mousemove", "--window", window, *map(str, RESTING_POINTER))
            run.wait_for(lambda: (appdriver.compare(before, run.screenshot(window, shot + ".probe"), "2%") or 0)
                         > DIALOG_SHOWN, f"the {name} dialog")
            run.settled_screenshot(window, shot, allowance=MOVING_VALUES_ALLOWANCE)
            self.assert_readable(run, shot)
            self.assertEqual(run.close_and_wait(window), 0, run.output())


def add_tab_case(name, golden):
    setattr(CamPanelKdwTabsTest, f"test_{name}_tab", lambda self: self.check_tab(name, golden))


def add_dialog_case(name, tab, clicks):
    setattr(CamPanelKdwTabsTest, f"test_{name.replace('-', '_')}_dialog",
            lambda self: self.check_dialog(name, tab, clicks))


for tab_name, _, tab_golden in TABS:
    add_tab_case(tab_name, tab_golden)
for dialog in DIALOGS:
    add_dialog_case(*dialog)


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
