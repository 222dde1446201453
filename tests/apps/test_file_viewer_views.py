#!/usr/bin/python3
"""The file viewer as a user reads it: the empty window, a movie opened, each popup of its tool
bar and its two drop-down lists, and the real file dialog over a folder with a movie, with the
movie's row selected and with its filter list open. Each is opened as a user opens it, its
picture taken, and the view checks run inside the program (every text readable on its
background, none cut, every control inside its window and its clip).

    test_file_viewer_views.py --bin <build bin> --golden <folder> --review <folder> --movie <writer>
        --view-check <folder of the view-check hook>
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram, program_path  # noqa: E402
from test_file_viewer import OPEN, TITLE, write_movie  # noqa: E402
from test_live_viewer_views import CURRENT_ENTRY, assert_readable, check_tool_bar, rest  # noqa: E402

# The tool-bar buttons whose popups open below them: palette, enhancement, settings.
TOOL_BAR_POPUPS = [
    ("palette", (140, 20)),
    ("enhancement", (180, 20)),
    ("settings", (220, 20)),
]
# The file dialog, centred over the window: a place of its title bar, on the popups' colour once it
# is open; the movie's row, the first of its list; its filter box, and a place right in the filter
# list's first row (the current filter, highlighted on the bars' colour) once the list is open
# below the box.
DIALOG_PROBE = (400, 166, 8, 4)
DIALOG_HEADER = "#2F2F37"
FIRST_ROW = (300, 283)
FILTER_BOX = (228, 526)
FILTER_LIST_PROBE = (375, 600, 6, 4)
# A place of the image area: the empty area's colour until a movie shows.
IMAGE_PROBE = (300, 200, 4, 4)
EMPTY_AREA = "#48484F"


class FileViewerViewsTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.movies = tempfile.TemporaryDirectory(prefix="tyx-viewer-movies-")

    def tearDown(self):
        self.movies.cleanup()

    def test_the_window_its_popups_and_its_lists(self):
        movie = write_movie(self.movies.name, "still.zdq", frames=1)
        env = appdriver.view_check_env({"TYXUI_TEST_FILE_DIALOG": movie})
        with CProgram(program_path("IrFileViewer"), env=env) as run:
            window = run.window(TITLE)
            run.settled_screenshot(window, "fileviewer-views-empty.settled")
            assert_readable(self, run, window, "fileviewer-views-empty")
            run.click(window, *OPEN)
            run.wait_colour(window, IMAGE_PROBE, lambda colour: colour != EMPTY_AREA, "fileviewer-views-opened.probe")
            rest(window)
            run.settled_screenshot(window, "fileviewer-views-opened.settled")
            assert_readable(self, run, window, "fileviewer-views-opened")
            check_tool_bar(self, run, window, "fileviewer-views", TOOL_BAR_POPUPS)
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_the_file_dialog(self):
        with CProgram(program_path("IrFileViewer"), env=appdriver.view_check_env()) as run:
            documents = os.path.join(run.home, "Documents")
            os.makedirs(documents)
            write_movie(documents, "still.zdq", frames=1)
            window = run.window(TITLE)
            run.click(window, *OPEN)
            run.wait_colour(window, DIALOG_PROBE, DIALOG_HEADER, "fileviewer-views-file-dialog.probe")
            rest(window)
            run.settled_screenshot(window, "fileviewer-views-file-dialog.settled")
            assert_readable(self, run, window, "fileviewer-views-file-dialog")
            run.click(window, *FIRST_ROW)
            rest(window)
            run.settled_screenshot(window, "fileviewer-views-file-selected.settled")
            assert_readable(self, run, window, "fileviewer-views-file-selected")
            run.click(window, *FILTER_BOX)
            rest(window)
            run.wait_colour(window, FILTER_LIST_PROBE, CURRENT_ENTRY, "fileviewer-views-filters.probe")
            assert_readable(self, run, window, "fileviewer-views-filters")
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("movie",))
