#!/usr/bin/python3
"""The desktop programs start: each window is found by its title, carries the eight-size icon,
looks like its golden in the style "vurkstyle", keeps its settings store under the organisation
and application names, and the program exits 0 when the window is closed. Programs built with a
damaged main QML file end with 255 and show no window.

    test_start.py --bin <build bin> --golden <folder> --review <folder> [unittest options]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram, program_path  # noqa: E402

ICON_SIZES = [(n, n) for n in (16, 24, 32, 48, 64, 128, 256, 512)]
# The background of a "vurkstyle" button at rest (platform/vurkstyle/Button.qml).
VURKSTYLE_BUTTON = "#48484F"

# (program, window title and application name, window size, whether a "vurkstyle" button sits
# in the middle of the window at start; the viewers' windows have their own controls there, and
# their style shows in test_file_viewer.py and test_live_viewer.py; the IP settings tool scans
# for cameras as it starts, so its start is checked in test_camnetsetup.py, against a camera in a
# network of its own)
PROGRAMS = [
    ("IrFileViewer", "Ir File Viewer", (640, 708), False),
    ("IrLiveViewer", "Ir Live Viewer", (640, 652), False),
]


class StartTest(__import__("unittest").TestCase):
    def test_programs_start_show_their_window_and_exit_zero_when_it_closes(self):
        for program, title, size, middle_button in PROGRAMS:
            with self.subTest(program=program), CProgram(program_path(program)) as run:
                window = run.window(title)
                self.assertEqual(run.window_size(window), size)
                self.assertEqual(run.icon_sizes(window), ICON_SIZES)
                self.assertEqual(run.window_class(window)[1:], (title,))
                run.matches_golden(window, "start-" + program)
                if middle_button:
                    shot = run.screenshot(window, "start-" + program + "-button")
                    width, height = size
                    self.assertEqual(appdriver.mean_colour(shot, width // 2 - 40, height // 2 - 17, 80, 3),
                                     VURKSTYLE_BUTTON)
                self.assertEqual(run.close_and_wait(window), 0, run.output())
                store = os.path.join(run.config, "VURK Systems", title + ".conf")
                self.assertTrue(os.path.isfile(store), os.listdir(run.config))
                self.assertEqual(os.listdir(run.config), ["VURK Systems"])

    def test_a_damaged_main_qml_file_ends_with_255_before_any_window(self):
        for damage in ("Syntax", "UnknownType", "NoWindow"):
            with self.subTest(damage=damage), CProgram(program_path("app_damaged_" + damage)) as run:
                self.assertEqual(run.wait_exit(), 255, run.output())
                self.assertEqual(run.visible_windows("^Damaged$"), [])
                self.assertIn(damage + ".qml", run.output())


if __name__ == "__main__":
    appdriver.run_tests()
