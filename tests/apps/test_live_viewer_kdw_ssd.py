#!/usr/bin/python3
"""The live viewer with the suite's Kdw plug-ins and the first emulated Kdw camera, in a scenario
prefix of its own: a recording made on the camera and downloaded through the SSD tab, as a user
does it. The viewer connects the camera with its video channel and hosts the Kdw panel in its
camera-controls popup; on the panel's SSD tab the frames to record are typed into their field,
the tab arms and triggers the camera's recorder and, once the recording is complete, the download
button opens the download settings. The entire movie, then a frame range of it, is saved through
the file dialog, whose file name is typed into its field (the dialog starts in the documents
folder of the run's own home); once the progress dialog has closed the independent Zdq reader opens
the file and counts its frames. The movie-file tool then accepts the downloaded movie (its source
information names the camera, its size, pixel type and integration time; its frames check, extract
and convert), and the file viewer shows it with its frame information and without the camera's
header line as its top row. With "Download the recording" switched on, a recording downloads itself
into the documents folder once it is complete, under the tab's file name and the count.

    test_live_viewer_kdw_ssd.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "platform", "tyxfile"))
import appdriver  # noqa: E402
import zdq_reader  # noqa: E402
from test_campanel_kdw_correction import PLUGINS  # noqa: E402
from test_live_viewer import CAMERA_CONTROLS, CONNECT, LAST_CAMERA_ROW, TITLE, CPrefix, LiveTest, crop  # noqa: E402
import test_file_viewer as viewer  # noqa: E402

KDW_CAMERA_DESCRIPTION = os.path.join(os.path.dirname(os.path.dirname(HERE)), "apps", "IrLiveViewer", "cameras",
                                      "KDWEmu.xml")


# Places in the Kdw panel, which the camera-controls popup shows at (0, 40): its SSD tab, the sixth
# of the seven tabs, with the accent bar along the bottom of its button once the tab is selected.
SSD_TAB = (528, 60)
SSD_TAB_PROBE = (518, 77, 20, 2)
SSD_TAB_SELECTED = "#1780EC"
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
RECORD_DISABLED = "#7F3337"
# The camera-controls popup over the image area.
POPUP_REGION = (0, 40, 640, 512)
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
# start and end fields and the save button; its panel-coloured top is the probe that it is open.
# The range box's list opens below it on the popups' colour, the entire movie its second row.
SETTINGS_OPEN_PROBE = (450, 212, 8, 8)
DIALOG_COLOUR = "#3B3B43"
RANGE_BOX = (350, 268)
RANGE_LIST_PROBE = (420, 340, 8, 8)
RANGE_LIST_COLOUR = "#2F2F37"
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
# The file dialog over the window: its file name field, on the fields' dark ground inside right of
# the name (the probe that it is open, where the settings dialog below shows nothing), and its
# accepting button, "Save" when it saves.
FILE_NAME_FIELD = (242, 453)
FILE_DIALOG_PROBE = (300, 455, 8, 8)
FILE_FIELD_COLOUR = "#22222B"
FILE_ACCEPT = (436, 498)
# The bottom of the tab, scrolled there in full: the switch "Download the recording", which turns
# from its grey track when switched on.
BOTTOM_STEPS = 14
AUTO_DOWNLOAD_SWITCH = (43, 331)
AUTO_DOWNLOAD_TRACK = (66, 329, 6, 4)
# The file an automatic download writes first: the tab's file name ("SSD Filename"), "-" and the
# count, 1 at the start.
AUTO_DOWNLOAD_NAME = "Untitled-1.zdq"
# The camera's window, which a downloaded movie's image has.
CAMERA_MODEL = "QS5410"
IMAGE_SIZE = (640, 512)
# The file viewer's frame-information grid below its bars, and its text colour.
FILE_VIEWER_GRID = (0, viewer.SIZE[1] - 100, viewer.SIZE[0], 100)
# A grid cell's text is light on the dark cells.
GRID_TEXT_LEVEL = "60%"


def recorded_frames(path):
    """The number of frames of the finished movie at path, or None while it is not one yet."""
    try:
        return len(zdq_reader.frames(path)[1])
    except (OSError, AssertionError, IndexError, StopIteration, struct.error):
        return None


def movie_tool(*args):
    """Runs the movie-file tool with args; answers its exit status and output."""
    done = subprocess.run([appdriver.program_path("zdqfileutil"), *args], capture_output=True, text=True,
                          timeout=120)
    return done.returncode, done.stdout + done.stderr


def source_info(listing):
    """The fields of the SourceInfo block of a "print" listing, by name."""
    block = listing.split("Name:    SourceInfo", 1)[1].split("End payload", 1)[0]
    fields = {}
    for line in block.splitlines():
        match = re.match(r"\s*([\w\[\].]+):\s*(.*)$", line)
        if match:
            fields.setdefault(match.group(1), match.group(2).strip())
    return fields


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
        # The popup stands still between steps; the frame information below it moves with the frames.
        run.wheel_settling_region(window, SCROLL_POINTER, button, steps, "liveviewer-kdw-ssd-scroll", POPUP_REGION)

    def record(self, run, window):
        """Types the frames to record, arms the recorder, triggers it and waits until the recording
        is complete: the record button greyed again."""
        self.trigger(run, window)
        run.wait_colour(window, RECORD_PROBE, RECORD_DISABLED, "liveviewer-kdw-ssd-complete.probe")
        run.wait_region_golden(window, "liveviewer-kdw-ssd-complete", STATE_REGION)

    def trigger(self, run, window):
        """Types the frames to record, arms the recorder and triggers it."""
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

    def connect_to_ssd_tab(self, run):
        """Connects the last camera and opens its panel's SSD tab in the camera controls; answers
        the window and the documents folder of the run's home, made empty."""
        documents = os.path.join(run.home, "Documents")
        os.makedirs(documents)
        window = run.window(TITLE)
        run.click(window, *CONNECT)
        run.click(window, *LAST_CAMERA_ROW)
        self.wait_for_moving_frames(run, window, "liveviewer-kdw-live")
        # The camera's own panel in the camera controls; its SSD tab records.
        run.click(window, *CAMERA_CONTROLS)
        self.open_ssd_tab(run, window)
        return window, documents

    def check_with_movie_tool(self, movie):
        """Every command of the movie-file tool accepts the downloaded movie, whose source
        information describes the camera as a recording of the suite's own does."""
        status, listing = movie_tool("print", movie)
        self.assertEqual(status, 0, listing)
        info = source_info(listing)
        self.assertEqual(info.get("camera"), CAMERA_MODEL, listing)
        self.assertEqual(info.get("cameraModel"), CAMERA_MODEL, listing)
        self.assertEqual((info.get("imageWidth"), info.get("imageHeight")), tuple(map(str, IMAGE_SIZE)), listing)
        self.assertEqual(info.get("name"), "KDW-SC", listing)
        self.assertEqual(info.get("presetInfo[0].intTimeValid"), "true", listing)
        self.assertGreater(float(info.get("presetInfo[0].intTime", "0").split()[0]), 0, listing)
        status, output = movie_tool("checkfile", movie)
        self.assertEqual(status, 0, output)
        self.assertIn("Done checking file.", output)
        with tempfile.TemporaryDirectory(prefix="tyx-kdw-movie-") as scratch:
            for command, out in (("extract", "extracted.zdq"), ("tosaf", "converted.qfmov")):
                target = os.path.join(scratch, out)
                status, output = movie_tool(command, movie, target)
                self.assertEqual(status, 0, f"{command}: {output}")
                self.assertGreater(os.path.getsize(target), IMAGE_SIZE[0] * IMAGE_SIZE[1], command)

    def check_in_file_viewer(self, movie):
        """The file viewer opens the movie through the Kdw family's filter: the frame-information
        grid lists the frame's values, and the image's top row is image, not the camera's
        speckled header line (it matches the row below it)."""
        with tempfile.TemporaryDirectory(prefix="tyx-kdw-fileviewer-") as folder:
            program, lib = appdriver.scenario_prefix(folder, "IrFileViewer", PLUGINS)
            with appdriver.CProgram(program, library_path=lib, name="IrFileViewer",
                                    env={"TYXUI_TEST_FILE_DIALOG": movie}) as run:
                window = run.window(viewer.TITLE)
                run.click(window, *viewer.OPEN)
                appdriver.xdotool("mousemove", "--window", window, *map(str, viewer.TOOL_BAR_GAP))
                run.wait_for(lambda: appdriver.mean_colour(viewer.image_of(run, window, "fileviewer-kdw-drawn"), 0, 0,
                                                           viewer.IMAGE[2], viewer.IMAGE[3]) != viewer.EMPTY_AREA,
                             "a frame of the downloaded movie")
                run.click(window, *viewer.STOP)
                grid = run.wait_for(lambda: (lambda shot: appdriver.level_pixels(shot, GRID_TEXT_LEVEL) > 200 and shot)(
                    crop(run.screenshot(window, "fileviewer-kdw-grid"), FILE_VIEWER_GRID, "fileviewer-kdw-grid-area")),
                    "the frame information")
                shot = run.screenshot(window, "fileviewer-kdw-rows")
                x, y = viewer.IMAGE[0], viewer.IMAGE[1]
                top = crop(shot, (x, y, IMAGE_SIZE[0], 1), "fileviewer-kdw-top-row")
                below = crop(shot, (x, y + 1, IMAGE_SIZE[0], 1), "fileviewer-kdw-second-row")
                differing = appdriver.compare(top, below, "8%")
                self.assertIsNotNone(differing)
                self.assertLess(differing, IMAGE_SIZE[0] // 20, "the image's top row differs from the next")
                self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_a_recording_downloaded_through_the_dialog_holds_the_frames_recorded(self):
        with self.prefix.run() as run:
            # The file dialog starts in the documents folder of the run's home.
            window, documents = self.connect_to_ssd_tab(run)
            self.record(run, window)

            # The entire movie.
            self.open_download_settings(run, window, "liveviewer-kdw-ssd-download-settings")
            run.click(window, *RANGE_BOX)
            run.wait_colour(window, RANGE_LIST_PROBE, RANGE_LIST_COLOUR, "liveviewer-kdw-ssd-download-ranges")
            run.click(window, *ENTIRE_MOVIE_ROW)
            self.rest(window)
            run.wait_colour(window, SETTINGS_OPEN_PROBE, lambda colour: colour != DIALOG_COLOUR,
                            "liveviewer-kdw-ssd-download-entire.probe")
            run.wait_region_golden(window, "liveviewer-kdw-ssd-download-entire", ENTIRE_MOVIE_DIALOG)
            run.click(window, *ENTIRE_MOVIE_SAVE)
            movie = self.save_as(run, window, documents, "entire.zdq", "liveviewer-kdw-ssd-save-entire")
            self.wait_download(run, window, movie, "liveviewer-kdw-ssd-downloaded-entire", FRAMES_TO_RECORD)
            self.check_with_movie_tool(movie)
            self.check_in_file_viewer(movie)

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

    def test_a_finished_recording_downloads_itself_when_asked(self):
        with self.prefix.run() as run:
            # Automatic downloads go to the documents folder of the run's home.
            window, documents = self.connect_to_ssd_tab(run)
            # "Download the recording", at the bottom of the tab; then back to its top.
            self.scroll(run, window, 5, BOTTOM_STEPS)
            off = appdriver.mean_colour(run.screenshot(window, "liveviewer-kdw-ssd-bottom"), *AUTO_DOWNLOAD_TRACK)
            run.click(window, *AUTO_DOWNLOAD_SWITCH)
            self.rest(window)
            run.wait_colour(window, AUTO_DOWNLOAD_TRACK, lambda colour: colour != off,
                            "liveviewer-kdw-ssd-auto-download-on")
            self.scroll(run, window, 4, BOTTOM_STEPS)
            run.wait_colour(window, ARM_PROBE, ARM_ENABLED, "liveviewer-kdw-ssd-top")
            # Once complete, the camera asks for the download, and the tab makes it at once.
            self.trigger(run, window)
            # The tab's file name and the first count.
            movie = os.path.join(documents, AUTO_DOWNLOAD_NAME)
            self.wait_download(run, window, movie, "liveviewer-kdw-ssd-downloaded-itself", FRAMES_TO_RECORD)
            self.check_with_movie_tool(movie)
            self.assertEqual(sorted(os.listdir(documents)), [AUTO_DOWNLOAD_NAME])
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib",))
