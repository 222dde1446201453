#!/usr/bin/python3
"""The live viewer with the suite's Kdw plug-ins and the first emulated Kdw camera, in a scenario
prefix of its own, as a user reads it: the window, each popup of its tool bar, the two drop-down
lists, every tab of the Kdw panel in the camera-controls popup, and the SSD tab's download
settings with its range list and the file dialog it leads to. Each is opened as a user opens it,
its picture taken, and the view checks run inside the program (every text readable on its
background, none cut, every control inside its window and its clip).

    test_live_viewer_views.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
        --view-check <folder of the view-check hook>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import appdriver  # noqa: E402
from test_campanel_kdw_tabs import ACCENT, FADING_MARKS, MOVING_VALUES_ALLOWANCE, TABS  # noqa: E402
from test_live_viewer import CAMERA_CONTROLS, CONNECT, LAST_CAMERA_ROW, TITLE  # noqa: E402
import test_live_viewer_kdw_ssd as kdw_ssd  # noqa: E402
from test_live_viewer_kdw_ssd import (DIALOG_COLOUR, DOWNLOAD_BUTTON, ENTIRE_MOVIE_ROW, ENTIRE_MOVIE_SAVE,  # noqa: E402
                                      FILE_DIALOG_PROBE, FILE_FIELD_COLOUR, RANGE_BOX, RANGE_LIST_COLOUR,
                                      RANGE_LIST_PROBE, SETTINGS_OPEN_PROBE)

# The Kdw panel's tab bar in the camera-controls popup, 40 pixels below the window's tool bar: the
# seven tabs share the 600 pixels right of the panel's menu button.
PANEL_TAB_X = [40 + 600 / 7 * (index + 0.5) for index in range(len(TABS))]
PANEL_TAB_Y = 60
PANEL_ACCENT_Y = 77
# Tool-bar buttons that open a popup below the tool bar, on the popups' colour beneath the button:
# (shot, button).
TOOL_BAR_POPUPS = [
    ("palette", (140, 20)),
    ("enhancement", (220, 20)),
    ("settings", (260, 20)),
]
# The unit and temperature-scale boxes at the tool bar's right end, and a place of each one's
# list right in its first row, below the box: the current entry, highlighted on the bars' colour
# once the list is open.
DROP_DOWNS = [
    ("units", (494, 20), (560, 45, 6, 4)),
    ("temperature-scale", (608, 20), (628, 45, 4, 4)),
]
CURRENT_ENTRY = "#22222B"
POPUP_COLOUR = "#2F2F37"
# Where the pointer rests for the pictures: the tool bar's empty middle, which reacts to nothing; a
# click there closes the open popup or list.
RESTING = (390, 20)


def rest(window):
    appdriver.xdotool("mousemove", "--window", window, *map(str, RESTING))


def assert_readable(test, run, window, shot):
    """Takes the window's picture as shot and checks every text of every shown window."""
    run.screenshot(window, shot)
    problems = appdriver.view_problems(run, shot, (appdriver.ICON_GLYPH_PROBLEMS, FADING_MARKS))
    test.assertEqual("\n".join(problems), "", shot)


def check_tool_bar(test, run, window, prefix, popups):
    """Opens each of popups (shot, button) of a viewer's tool bar and each of its two drop-down
    lists, checks the window with it open (<prefix>-<shot>) and closes it again."""
    opened = [(name, button, (button[0] - 2, 43, 4, 2), POPUP_COLOUR) for name, button in popups]
    opened += [(name, box, probe, CURRENT_ENTRY) for name, box, probe in DROP_DOWNS]
    for name, button, probe, shown in opened:
        shot = f"{prefix}-{name}"
        run.click(window, *button)
        rest(window)
        run.wait_colour(window, probe, shown, shot + ".probe")
        assert_readable(test, run, window, shot)
        run.click(window, *RESTING)
        run.wait_colour(window, probe, lambda colour, shown=shown: colour != shown, shot + ".closed")


class LiveViewerViewsTest(kdw_ssd.LiveViewerKdwSsdTest):
    """The recording test's prefix and its steps (open the SSD tab, record), with cases of its own."""

    maxDiff = None
    # The recording test itself runs in its own script.
    test_a_recording_downloaded_through_the_dialog_holds_the_frames_recorded = None

    def run_viewer(self):
        return self.prefix.run(env=appdriver.view_check_env())

    def connected(self, run):
        window = run.window(TITLE)
        run.click(window, *CONNECT)
        run.click(window, *LAST_CAMERA_ROW)
        self.wait_for_moving_frames(run, window, "liveviewer-views-live")
        return window

    def assert_readable(self, run, window, shot):
        assert_readable(self, run, window, shot)

    def test_the_window_its_popups_and_its_lists(self):
        with self.run_viewer() as run:
            window = run.window(TITLE)
            self.assert_readable(run, window, "liveviewer-views-not-connected")
            run.click(window, *CONNECT)
            run.wait_colour(window, (4, 100, 4, 4), POPUP_COLOUR, "liveviewer-views-finder.probe")
            self.assert_readable(run, window, "liveviewer-views-finder")
            run.click(window, *LAST_CAMERA_ROW)
            self.wait_for_moving_frames(run, window, "liveviewer-views-live")
            rest(window)
            self.assert_readable(run, window, "liveviewer-views-connected")
            check_tool_bar(self, run, window, "liveviewer-views", TOOL_BAR_POPUPS)
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_every_tab_of_the_camera_controls(self):
        with self.run_viewer() as run:
            window = self.connected(run)
            run.click(window, *CAMERA_CONTROLS)
            for (name, _, _), x in zip(TABS, PANEL_TAB_X):
                x = round(x)
                shot = f"liveviewer-views-kdw-{name}"
                run.click_until_colour(window, (x, PANEL_TAB_Y), (x - 10, PANEL_ACCENT_Y, 20, 2), ACCENT,
                                       shot + ".probe")
                rest(window)
                # The frame-information grid below the popup changes with every frame, the Status
                # tab's clock with every read.
                run.settled_region_shot(window, shot + ".settled", kdw_ssd.POPUP_REGION,
                                        allowance=MOVING_VALUES_ALLOWANCE)
                self.assert_readable(run, window, shot)
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_the_download_dialogs(self):
        with self.run_viewer() as run:
            os.makedirs(os.path.join(run.home, "Documents"))
            window = self.connected(run)
            run.click(window, *CAMERA_CONTROLS)
            self.open_ssd_tab(run, window)
            self.record(run, window)
            run.click(window, *DOWNLOAD_BUTTON)
            run.wait_colour(window, SETTINGS_OPEN_PROBE, DIALOG_COLOUR, "liveviewer-views-download.probe")
            rest(window)
            self.assert_readable(run, window, "liveviewer-views-download")
            run.click(window, *RANGE_BOX)
            run.wait_colour(window, RANGE_LIST_PROBE, RANGE_LIST_COLOUR, "liveviewer-views-download-ranges.probe")
            self.assert_readable(run, window, "liveviewer-views-download-ranges")
            run.click(window, *ENTIRE_MOVIE_ROW)
            rest(window)
            run.wait_colour(window, SETTINGS_OPEN_PROBE, lambda colour: colour != DIALOG_COLOUR,
                            "liveviewer-views-download-entire.probe")
            run.click(window, *ENTIRE_MOVIE_SAVE)
            run.wait_colour(window, FILE_DIALOG_PROBE, FILE_FIELD_COLOUR, "liveviewer-views-file-dialog.probe")
            rest(window)
            self.assert_readable(run, window, "liveviewer-views-file-dialog")
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
