#!/usr/bin/python3
"""The camera panel with the suite's Kdw plug-ins alone and the first emulated Kdw camera: a new
NUC made on the camera as a user makes one. On the Correction tab, preset 0's "New" button opens
the "Perform NUC" wizard; Next walks through the bad-pixel settings to the NUC list, where the new
NUC's name is typed; the camera then waits for each of the two sources in turn, and once the
correction is computed "Accept" keeps it.
The preset then shows the new NUC loaded (its name in the light text colour where "No NUC Loaded"
stood in grey), also after a refresh of the tab.

    test_campanel_kdw_nuc.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram  # noqa: E402
from test_campanel import CPrefix  # noqa: E402
from test_live_viewer import crop  # noqa: E402
from test_campanel_kdw_correction import (CORRECTION_TAB, CORRECTION_TAB_PROBE, ENVIRONMENT, PLUGINS,  # noqa: E402
                                          TAB_SELECTED, connect_first_camera)

# The Correction tab at 640 pixels wide: its refresh button, and preset 0's row with the NUC's name
# and the "New" button.
REFRESH = (300, 75)
PRESET0_NAME = (51, 122, 100, 18)
NEW_BUTTON = (365, 131)
# The wizard over the panel: its right-hand button (Next, then Accept) with a plain part of it,
# the name field of its NUC list page, and its page above the buttons.
WIZARD_NEXT = (516, 421)
NEXT_PROBE = (580, 410, 6, 6)
# The button's text, in the light text colour while it is enabled and grey while not.
NEXT_TEXT = (490, 413, 52, 16)
WIZARD_CONTENT = (22, 60, 596, 330)
FRAMES_FIELD = (516, 180, 40, 14)
NAME_FIELD = (340, 361)
NUC_NAME = "made here"
# The lightness above which a pixel counts as text in the window's text colour; "No NUC Loaded" is
# drawn in grey, darker than that.
TEXT_LEVEL = "80%"


def text_pixels(path, region):
    """How many pixels of the region of a picture are lighter than the text level."""
    return appdriver.level_pixels(crop(path, region, os.path.basename(path)[:-4] + "-region"), TEXT_LEVEL)


class CamPanelKdwNucTest(unittest.TestCase):
    def setUp(self):
        appdriver.OPTIONS.plugins = appdriver.OPTIONS.lib
        self.prefix = CPrefix(PLUGINS)

    def tearDown(self):
        self.prefix.close()

    def test_an_accepted_new_nuc_shows_as_loaded(self):
        with CProgram(self.prefix.program, library_path=self.prefix.lib, name="CamPanel", env=ENVIRONMENT) as run:
            window = connect_first_camera(run, "kdw-nuc")
            run.click_until_colour(window, CORRECTION_TAB, CORRECTION_TAB_PROBE, TAB_SELECTED, "kdw-nuc-tab")
            shot = run.screenshot(window, "kdw-nuc-none")
            self.assertEqual(text_pixels(shot, PRESET0_NAME), 0, "no NUC loaded, in grey")
            panel = appdriver.mean_colour(shot, *NEXT_PROBE)
            run.click(window, *NEW_BUTTON)
            run.wait_colour(window, NEXT_PROBE, lambda colour: colour != panel, "kdw-nuc-start")
            # Bad-pixel settings, then the NUC list, where the name is typed.
            for shot in ("kdw-nuc-bad-pixels", "kdw-nuc-list"):
                before = crop(run.screenshot(window, shot + "-before"), WIZARD_CONTENT, shot + "-before")
                run.click(window, *WIZARD_NEXT)
                run.wait_for(lambda: appdriver.compare(
                    crop(run.screenshot(window, shot), WIZARD_CONTENT, shot + "-now"), before, "2%") != 0, shot)
            run.replace_text(window, NAME_FIELD, NUC_NAME)
            run.key(window, "Tab")
            # Perform: the camera waits for the first source, then for the second; each Next, enabled
            # while it waits, is the user's go-ahead. Then the accept page, whose Accept keeps the NUC.
            page = run.screenshot(window, "kdw-nuc-named")
            run.click(window, *WIZARD_NEXT)
            for shot in ("kdw-nuc-first-source", "kdw-nuc-second-source", "kdw-nuc-accept"):
                before = crop(page, WIZARD_CONTENT, shot + "-before")
                page = run.wait_for(lambda: (lambda now: text_pixels(now, NEXT_TEXT) > 10
                                             and appdriver.compare(crop(now, WIZARD_CONTENT, shot + "-now"), before,
                                                                   "2%") != 0 and now)(run.screenshot(window, shot)),
                                    shot)
                appdriver.keep(page)
                run.click(window, *WIZARD_NEXT)
            run.wait_for(lambda: text_pixels(run.screenshot(window, "kdw-nuc-loaded"), PRESET0_NAME) > 20,
                         "the new NUC's name on preset 0")
            run.click(window, *REFRESH)
            run.screenshot(window, "kdw-nuc-refreshed")
            run.wait_for(lambda: text_pixels(run.screenshot(window, "kdw-nuc-refreshed"), PRESET0_NAME) > 20,
                         "the new NUC's name on preset 0 after a refresh")
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
