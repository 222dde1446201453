#!/usr/bin/python3
"""The live viewer with the suite's Kdw plug-ins and the first emulated Kdw camera, in a scenario
prefix of its own: a recording made on the camera and downloaded through the SSD tab, as a user
does it. The viewer connects the camera with its video channel and hosts the Kdw panel in its
camera-controls popup; on the panel's SSD tab the frames to record are typed into their field,
the tab arms and triggers the camera's recorder and, once the recording is complete, the download
button opens the download settings. The entire movie, then a frame range of it, is saved through
the file dialog, whose file name is typed into its field (the dialog starts in the documents
folder of the run's own home); once the progress dialog has closed the independent Zdq reader opens
the file and counts its frames.

    test_live_viewer_kdw_ssd.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
"""
import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "platform", "tyxfile"))
import appdriver  # noqa: E402
import zdq_reader  # noqa: E402
from test_campanel_kdw_correction import PLUGINS  # noqa: E402
from test_live_viewer import CAMERA_CONTROLS, CONNECT, LAST_CAMERA_ROW, TITLE, CPrefix, LiveTest  # noqa: E402

KDW_CAMERA_DESCRIPTION = os.path.join(os.path.dirname(os.path.dirname(HERE)), "apps", "IrLiveViewer", "cameras",
                                      "KDWEmu.xml")


# Places in the Kdw panel, which the camera-controls popup shows at (0, 40): its SSD tab, the sixth
# of the seven tabs, with a plain part of its header that is light once the tab is selected.
SSD_TAB = (528, 60)
SSD_TAB_PROBE = (495, 70, 6, 6)
SSD_TAB_SELECTED = "#EFEFEF"
# The recorder's buttons below the camera's name and state: arm, record and, sixth, download.
ARM_BUTTON = (170, 326)
RECORD_BUTTON = (220, 326)
DOWNLOAD_BUTTON = (420, 326)
# Their middles: the arm button bright yellow while it can arm, the record button bright red while
# it can record and greyed otherwise.
ARM_PROBE = (166, 322, 8, 8)
ARM_ENABLED = "#FFFF00"
RECORD_PROBE = (216, 322, 8, 8)
RECORD_ENABLED = "#FF0000"
RECORD_DISABLED = "#AF7F98"
# The tab scrolled three wheel steps down brings the frames-to-record field into view.
SCROLL_STEPS = 3
SCROLL_POINTER = (320, 340)
FRAMES_FIELD = (380, 492)
FRAMES_TO_RECORD = 100
# Where the pointer rests between clicks: above the tab's diagram, on nothing.
RESTING_POINTER = (320, 100)
# The part of the tab the complete state shows in: the camera's name and state, the buttons (the
# download button lit) and the record settings.
STATE_REGION = (0, 264, 640, 256)
# The download settings dialog, centred over the panel. With a frame range: its range box, the
# start and end fields and the save button; its light top is the probe that it is open. The range
# box's list opens below it, the entire movie its second row.
SETTINGS_OPEN_PROBE = (450, 212, 8, 8)
DIALOG_COLOUR = "#EFEFEF"
RANGE_BOX = (350, 268)
RANGE_LIST_PROBE = (420, 340, 8, 8)
ENTIRE_MOVIE_ROW = (257, 347)
START_FIELD = (357, 312)
END_FIELD = (357, 357)
FRAME_RANGE_SAVE = (225, 421)
# With the entire movie the dialog holds only its range box: shorter, its top lower down, the save
# button higher up.
ENTIRE_MOVIE_DIALOG = (120, 242, 400, 166)
ENTIRE_MOVIE_SAVE = (225, 376)
# A frame range of the recording, first and last frame.
FRAME_RANGE = (10, 39)
# The file dialog over the window: its file name field, white inside (the probe that it is open,
# where the settings dialog below shows its edge or nothing), and its accepting button, which
# reads "Open" also when it saves.
FILE_NAME_FIELD = (242, 453)
FILE_DIALOG_PROBE = (400, 455, 8, 8)
FILE_FIELD_COLOUR = "#FFFFFF"
FILE_ACCEPT = (436, 498)


def recorded_frames(path):
    """The number of frames of the finished movie at path, or None while it is not one yet."""
    try:
        return len(zdq_reader.frames(path)[1])
    except (OSError, AssertionError, IndexError, StopIteration, struct.error):
        return None


class LiveViewerKdwSsdTest(LiveTest):
    def setUp(self):
        self.prefix = CPrefix(build_plugins=PLUGINS)
        self.prefix.keep_last_camera(KDW_CAMERA_DESCRIPTION)

    def tearDown(self):
        self.prefix.close()

    def rest(self, window, pointer=RESTING_POINTER):
        """The pointer leaves the controls, so that no tool tip or hover covers the pictures."""
        appdriver.xdotool("mousemove", "--window", window, *map(str, pointer))

    def open_ssd_tab(self, run, window):
        run.click_until_colour(window, SSD_TAB, SSD_TAB_PROBE, SSD_TAB_SELECTED, "liveviewer-kdw-ssd-tab")

    def scroll(self, run, window, button, steps):
        run.wheel(window, SCROLL_POINTER, button, steps, "liveviewer-kdw-ssd-scroll")

    def record(self, run, window):
        """Types the frames to record, arms the recorder, triggers it and waits until the recording
        is complete: the record button greyed again."""
        self.scroll(run, window, 5, SCROLL_STEPS)
        run.replace_text(window, FRAMES_FIELD, str(FRAMES_TO_RECORD))
        run.key(window, "Tab")
        self.scroll(run, window, 4, SCROLL_STEPS + 2)
        run.wait_colour(window, ARM_PROBE, ARM_ENABLED, "liveviewer-kdw-ssd-scrolled-up")
        run.click(window, *ARM_BUTTON)
        run.wait_colour(window, RECORD_PROBE, RECORD_ENABLED, "liveviewer-kdw-ssd-armed")
        run.click(window, *RECORD_BUTTON)
        run.wait_colour(window, RECORD_PROBE, lambda colour: colour != RECORD_ENABLED, "liveviewer-kdw-ssd-triggered")
        self.rest(window)
        run.wait_colour(window, RECORD_PROBE, RECORD_DISABLED, "liveviewer-kdw-ssd-complete.probe")
        run.wait_region_golden(window, "liveviewer-kdw-ssd-complete", STATE_REGION)

    def open_download_settings(self, run, window, shot):
        run.click(window, *DOWNLOAD_BUTTON)
        run.wait_colour(window, SETTINGS_OPEN_PROBE, DIALOG_COLOUR, shot)

    def save_as(self, run, window, folder, name, shot, saved=None):
        """Answers the file dialog with name, typed into its file name field; answers the path of
        the file in folder, where the dialog starts, as saved (default: name)."""
        run.wait_colour(window, FILE_DIALOG_PROBE, FILE_FIELD_COLOUR, shot)
        run.replace_text(window, FILE_NAME_FIELD, name)
        # The field hands its name to the dialog once editing it finishes.
        run.key(window, "Tab")
        run.screenshot(window, shot + "-typed")
        run.click(window, *FILE_ACCEPT)
        return os.path.join(folder, saved or name)

    def wait_download(self, run, window, movie, shot, frames):
        """Waits until no dialog is left over the panel (the progress dialog has closed, and no
        error came instead), then checks the movie written holds frames frames."""
        run.wait_colour(window, SSD_TAB_PROBE, SSD_TAB_SELECTED, shot)
        run.wait_for(lambda: recorded_frames(movie) is not None, f"a finished movie at {movie}")
        self.assertEqual(recorded_frames(movie), frames)
        # The settings dialog may have closed before the progress dialog opened: once the movie is
        # finished, still no dialog (no "Failed to download movie.") is open.
        run.wait_colour(window, SSD_TAB_PROBE, SSD_TAB_SELECTED, shot + "-after")

    def test_a_recording_downloaded_through_the_dialog_holds_the_frames_recorded(self):
        with self.prefix.run() as run:
            # The file dialog starts in the documents folder of the run's home.
            documents = os.path.join(run.home, "Documents")
            os.makedirs(documents)
            window = run.window(TITLE)
            run.click(window, *CONNECT)
            run.click(window, *LAST_CAMERA_ROW)
            self.wait_for_moving_frames(run, window, "liveviewer-kdw-live")
            # The camera's own panel in the camera controls; its SSD tab records.
            run.click(window, *CAMERA_CONTROLS)
            self.open_ssd_tab(run, window)
            self.record(run, window)

            # The entire movie.
            self.open_download_settings(run, window, "liveviewer-kdw-ssd-download-settings")
            run.click(window, *RANGE_BOX)
            run.wait_colour(window, RANGE_LIST_PROBE, DIALOG_COLOUR, "liveviewer-kdw-ssd-download-ranges")
            run.click(window, *ENTIRE_MOVIE_ROW)
            self.rest(window)
            run.wait_colour(window, SETTINGS_OPEN_PROBE, lambda colour: colour != DIALOG_COLOUR,
                            "liveviewer-kdw-ssd-download-entire.probe")
            run.wait_region_golden(window, "liveviewer-kdw-ssd-download-entire", ENTIRE_MOVIE_DIALOG)
            run.click(window, *ENTIRE_MOVIE_SAVE)
            movie = self.save_as(run, window, documents, "entire.zdq", "liveviewer-kdw-ssd-save-entire")
            self.wait_download(run, window, movie, "liveviewer-kdw-ssd-downloaded-entire", FRAMES_TO_RECORD)

            # A frame range of it, both ends included, saved under a name typed without its ending,
            # which the dialog adds.
            self.open_download_settings(run, window, "liveviewer-kdw-ssd-download-range")
            for field, frame in zip((START_FIELD, END_FIELD), FRAME_RANGE):
                run.replace_text(window, field, str(frame))
            run.screenshot(window, "liveviewer-kdw-ssd-download-range-typed")
            run.click(window, *FRAME_RANGE_SAVE)
            movie = self.save_as(run, window, documents, "range", "liveviewer-kdw-ssd-save-range", "range.zdq")
            self.wait_download(run, window, movie, "liveviewer-kdw-ssd-downloaded-range",
                               FRAME_RANGE[1] - FRAME_RANGE[0] + 1)
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
