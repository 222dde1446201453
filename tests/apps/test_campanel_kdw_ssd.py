#!/usr/bin/python3
"""The camera panel with the suite's Kdw plug-ins alone and the first emulated Kdw camera, in a
scenario prefix of its own: the SSD tab as a user meets it. The tab arms the camera's recorder,
the record button triggers it and, pressed again, stops it; each state's picture (the camera's
name and state, the recorder's buttons and settings) is compared with its golden.

    test_campanel_kdw_ssd.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
"""
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram  # noqa: E402
from test_campanel import CPrefix  # noqa: E402
from test_campanel_kdw_correction import ENVIRONMENT, PLUGINS, connect_first_camera  # noqa: E402

# The SSD tab, the sixth of the seven tabs in the Kdw panel's bar (x 491 to 566 at 640 pixels),
# and its arm and record buttons, the first two of the row below the camera's name and state.
SSD_TAB = (528, 20)
ARM_BUTTON = (170, 286)
RECORD_BUTTON = (220, 286)
# The part of the tab a state shows in: the camera's name and state, the buttons and the record
# settings. The diagram above blinks its arrows while the recorder runs, so it is left out.
STATE_REGION = (0, 224, 640, 256)
# The middle of the record button: bright red while it can record, greyed otherwise.
RECORD_PROBE = (216, 282, 8, 8)
RECORD_ENABLED = "#FF0000"
RECORD_DISABLED = "#AF7F98"
# Where the pointer rests between clicks: above the tab's diagram, on nothing.
RESTING_POINTER = (320, 60)


class CamPanelKdwSsdTest(unittest.TestCase):
    def setUp(self):
        appdriver.OPTIONS.plugins = appdriver.OPTIONS.lib
        self.prefix = CPrefix(PLUGINS)

    def tearDown(self):
        self.prefix.close()

    def region_shot(self, run, window, shot):
        """The window's picture cut to STATE_REGION, kept in review/ as <shot>.png."""
        path = run.screenshot(window, shot + ".whole")
        cut = os.path.join(appdriver.OPTIONS.review, shot + ".png")
        x, y, width, height = STATE_REGION
        subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", cut], check=True,
                       timeout=30)
        return cut

    def wait_state(self, run, window, shot, probe, wanted):
        """Waits until the probe (a region of the window) shows the state's colour, then until the
        state region matches golden/<shot>.png (TYX_UPDATE_GOLDEN=1 writes it instead)."""
        # The pointer leaves the buttons, so that no tool tip covers the pictures.
        appdriver.xdotool("mousemove", "--window", window, *map(str, RESTING_POINTER))
        run.wait_colour(window, probe, wanted, shot + ".probe")
        golden = os.path.join(appdriver.OPTIONS.golden, shot + ".png")
        if os.environ.get("TYX_UPDATE_GOLDEN") == "1":
            previous = None
            while True:
                path = self.region_shot(run, window, shot)
                if previous is not None and appdriver.compare(path, previous, "0%") == 0:
                    shutil.copyfile(path, golden)
                    return
                previous = path + ".previous.png"
                shutil.copyfile(path, previous)
        if not os.path.exists(golden):
            raise AssertionError(f"{shot}: no golden {golden} (TYX_UPDATE_GOLDEN=1 writes it)")
        deadline = time.monotonic() + appdriver.WINDOW_TIMEOUT
        while True:
            path = self.region_shot(run, window, shot)
            differing = appdriver.compare(path, golden, appdriver.DEFAULT_FUZZ)
            if differing is not None and differing <= appdriver.DEFAULT_ALLOWANCE:
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"{shot}: {differing} pixels differ from {golden}; the shot is {path}")
            time.sleep(0.1)

    def test_arm_trigger_and_stop(self):
        with CProgram(self.prefix.program, library_path=self.prefix.lib, name="CamPanel", env=ENVIRONMENT) as run:
            window = connect_first_camera(run, "kdw-ssd")
            run.click(window, *SSD_TAB)
            self.wait_state(run, window, "campanel-kdw-ssd-disarmed", RECORD_PROBE, RECORD_DISABLED)
            run.click(window, *ARM_BUTTON)
            self.wait_state(run, window, "campanel-kdw-ssd-armed", RECORD_PROBE, RECORD_ENABLED)
            run.click(window, *RECORD_BUTTON)
            # Triggered: the record button turns to stop while the camera records.
            run.wait_colour(window, RECORD_PROBE, lambda colour: colour != RECORD_ENABLED, "kdw-ssd-triggered")
            self.wait_state(run, window, "campanel-kdw-ssd-recording", RECORD_PROBE,
                            lambda colour: colour not in (RECORD_ENABLED, RECORD_DISABLED))
            # Stopped before the camera has kept a frame (the panel runs no live stream), the
            # recorder goes back to disarmed with nothing recorded.
            run.click(window, *RECORD_BUTTON)
            self.wait_state(run, window, "campanel-kdw-ssd-disarmed", RECORD_PROBE, RECORD_DISABLED)
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
