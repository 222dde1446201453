#!/usr/bin/python3
"""The camera panel with the suite's Kdw plug-ins alone and the first emulated Kdw camera, in a
scenario prefix of its own: the SSD tab as a user meets it. The frames to record are typed into
their field, the tab arms the camera's recorder and the record button triggers it; the camera
records from its own frame clock (the panel runs no live stream) until the recording is complete.
The tab is scrolled to its transport row and the play button plays the recording back, with the
main view's playback banner over the tool bar. Each state's picture (the camera's name and state,
the recorder's buttons and settings; while playing, the banner and the buttons) is compared with
its golden.

    test_campanel_kdw_ssd.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram  # noqa: E402
from test_campanel import CPrefix  # noqa: E402
from test_campanel_kdw_correction import ENVIRONMENT, PLUGINS, connect_first_camera  # noqa: E402

# The SSD tab, the sixth of the seven tabs in the Kdw panel's bar (x 491 to 566 at 640 pixels),
# and its arm and record buttons, the first two of the row below the camera's name and state.
SSD_TAB = (528, 20)
# Along the bottom of the SSD tab's button: the accent bar once the tab is selected.
SSD_TAB_PROBE = (518, 37, 20, 2)
SSD_TAB_SELECTED = "#1780EC"
ARM_BUTTON = (170, 286)
RECORD_BUTTON = (220, 286)
# The part of the tab a state shows in: the camera's name and state, the buttons and the record
# settings. The diagram above blinks its arrows while the recorder runs, so it is left out.
STATE_REGION = (0, 224, 640, 256)
# The middle of the record button: bright red while it can record, greyed otherwise.
RECORD_PROBE = (216, 282, 8, 8)
RECORD_ENABLED = "#FF0000"
RECORD_DISABLED = "#7F3337"
# Where the pointer rests between clicks: above the tab's diagram, on nothing.
RESTING_POINTER = (320, 60)
# The tab scrolled three wheel steps down (72 pixels each): the buttons' row at the top, the
# transport row and the frames-to-record field below. The play button's white triangle is the
# probe that the tab has scrolled there.
SCROLL_STEPS = 3
SCROLL_POINTER = (320, 300)
PLAY_BUTTON = (87, 402)
PLAY_PROBE = (83, 398, 8, 8)
PLAY_ICON = "#F4F2F1"
FRAMES_FIELD = (380, 452)
# The frames recorded: the most the emulated camera's memory keeps, about 3 s at its 30 Hz.
FRAMES_TO_RECORD = 100
# The unscrolled tab's arm button, bright yellow while it can arm.
ARM_PROBE = (166, 282, 8, 8)
ARM_ENABLED = "#FFFF00"
# While playing, the banner over the tool bar and the buttons' row of the scrolled tab; the
# transport row below advances its position, so it is left out.
PLAYING_REGION = (0, 0, 640, 92)
# Where the pointer rests on the scrolled tab: beside the gated-record switch, on nothing.
SCROLLED_RESTING_POINTER = (400, 210)
# The transport row's slider at its start: its handle leaves as the playback advances.
SLIDER_START = (172, 392, 20, 20)
BANNER_PROBE = (330, 4, 8, 8)
BANNER_COLOUR = "#D35400"


class CamPanelKdwSsdTest(unittest.TestCase):
    def setUp(self):
        appdriver.OPTIONS.plugins = appdriver.OPTIONS.lib
        self.prefix = CPrefix(PLUGINS)

    def tearDown(self):
        self.prefix.close()

    def wait_state(self, run, window, shot, probe, wanted, region=STATE_REGION, pointer=RESTING_POINTER):
        """Waits until the probe (a region of the window) shows the state's colour, then until the
        region matches golden/<shot>.png (TYX_UPDATE_GOLDEN=1 writes it instead)."""
        # The pointer leaves the buttons, so that no tool tip covers the pictures.
        appdriver.xdotool("mousemove", "--window", window, *map(str, pointer))
        run.wait_colour(window, probe, wanted, shot + ".probe")
        run.wait_region_golden(window, shot, region)

    def open_ssd_tab(self, run, window):
        run.click_until_colour(window, SSD_TAB, SSD_TAB_PROBE, SSD_TAB_SELECTED, "kdw-ssd-tab")

    def scroll(self, run, window, button, steps):
        run.wheel(window, SCROLL_POINTER, button, steps, "kdw-ssd-scroll")

    def test_record_and_play_back(self):
        with CProgram(self.prefix.program, library_path=self.prefix.lib, name="CamPanel", env=ENVIRONMENT) as run:
            window = connect_first_camera(run, "kdw-ssd")
            self.open_ssd_tab(run, window)
            self.wait_state(run, window, "campanel-kdw-ssd-disarmed", RECORD_PROBE, RECORD_DISABLED)
            # The frames to record, typed into their field further down the tab; then back up.
            self.scroll(run, window, 5, SCROLL_STEPS)
            run.replace_text(window, FRAMES_FIELD, str(FRAMES_TO_RECORD))
            run.key(window, "Tab")
            self.scroll(run, window, 4, SCROLL_STEPS + 2)
            run.wait_colour(window, ARM_PROBE, ARM_ENABLED, "kdw-ssd-scrolled-up")
            run.click(window, *ARM_BUTTON)
            self.wait_state(run, window, "campanel-kdw-ssd-armed", RECORD_PROBE, RECORD_ENABLED)
            run.click(window, *RECORD_BUTTON)
            # Triggered: the record button turns to stop while the camera records.
            run.wait_colour(window, RECORD_PROBE, lambda colour: colour != RECORD_ENABLED, "kdw-ssd-triggered")
            self.wait_state(run, window, "campanel-kdw-ssd-recording", RECORD_PROBE,
                            lambda colour: colour not in (RECORD_ENABLED, RECORD_DISABLED))
            # The camera's own clock fills the recording although the panel takes no live frames:
            # complete, the record button greyed and the arm button lit again.
            self.wait_state(run, window, "campanel-kdw-ssd-complete", RECORD_PROBE, RECORD_DISABLED)
            # The play button of the transport row plays the recording back; the banner covers the
            # tool bar while it plays.
            self.scroll(run, window, 5, SCROLL_STEPS)
            run.wait_colour(window, PLAY_PROBE, PLAY_ICON, "kdw-ssd-transport")
            # The slider's handle at the start, taken before playing: the playback of the short
            # recording can reach its end (and pause on the end frame) before the playing state's
            # picture has been matched.
            start = appdriver.mean_colour(run.screenshot(window, "kdw-ssd-slider-start"), *SLIDER_START)
            run.click(window, *PLAY_BUTTON)
            self.wait_state(run, window, "campanel-kdw-ssd-playing", BANNER_PROBE, BANNER_COLOUR, PLAYING_REGION,
                            SCROLLED_RESTING_POINTER)
            # The playback advances although nothing streams: the slider's handle has left the start.
            run.wait_colour(window, SLIDER_START, lambda colour: colour != start, "kdw-ssd-slider-moved")
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
