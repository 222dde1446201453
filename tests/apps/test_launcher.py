#!/usr/bin/python3
"""The tool launcher over folders of stub tools (shell scripts that leave a marker file): the
buttons and their order, the edition word of the title, the one argument that names the
applications folder, a missing folder that leaves the three fixed buttons, clicks that start a
tool, a terminal in the applications folder and the folder's viewer (PATH stubs that record
their folder), the About dialog in the plain Basic style, and no settings store.

    test_launcher.py --bin <build bin> --golden <folder> --review <folder>
"""
import math
import os
import re
import shutil
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram, program_path  # noqa: E402

LAUNCHER = "VURKKelvoLauncher"
# The grid: 8 from the window's edges, two columns, GridLayout's default spacing.
MARGIN = 8
SPACING = 5
FIXED_BUTTONS = 3
# The background of a "vurkstyle" button at rest, which the launcher's plain Basic style lacks,
# and of a Basic button at rest.
VURKSTYLE_BUTTON = "#48484F"
BASIC_BUTTON = "#E0E0E0"
# The colour of the launcher's message about what it could not start.
MESSAGE_TEXT = "#B00020"
ICON_SIZES = [(n, n) for n in (16, 24, 32, 48, 64, 128, 256, 512)]

# A stub writes its working folder and its first argument into "<its path>.ran".
STUB = '#!/bin/sh\n{ pwd; echo "$1"; } > "$0.ran.tmp" && mv "$0.ran.tmp" "$0.ran"\n'


def write_stub(path):
    with open(path, "w") as script:
        script.write(STUB)
    os.chmod(path, stat.S_IRWXU)


def marker(path):
    """The stub's two lines (folder, first argument) once it has run, else None."""
    try:
        with open(path + ".ran") as text:
            return text.read().splitlines()
    except FileNotFoundError:
        return None


class CScene:
    """A copy of the launcher in a folder of stub tools, and a folder of PATH stubs."""

    def __init__(self, tools):
        self.root = tempfile.TemporaryDirectory(prefix="tyx-launcher-")
        self.apps = os.path.join(self.root.name, "apps")
        self.path = os.path.join(self.root.name, "path")
        os.makedirs(self.apps)
        os.makedirs(self.path)
        # A copy, not a link: the launcher's own folder is where its file lies.
        self.launcher = os.path.join(self.apps, LAUNCHER)
        shutil.copy2(program_path(LAUNCHER), self.launcher)
        for tool in tools:
            write_stub(os.path.join(self.apps, tool))
        for command in ("x-terminal-emulator", "xdg-open"):
            write_stub(os.path.join(self.path, command))

    def run(self, *args, env=None):
        return CProgram(self.launcher, args=args, path_prefix=self.path, env=env, name=LAUNCHER)

    def close(self):
        self.root.cleanup()


def button_centre(run, window, index, buttons):
    """The centre of the index-th button of the grid, from the window's size."""
    width, height = run.window_size(window)
    rows = math.ceil(buttons / 2)
    button_width = (width - 2 * MARGIN - SPACING) / 2
    button_height = (height - 2 * MARGIN - SPACING * (rows - 1)) / rows
    column, row = index % 2, index // 2
    return (int(MARGIN + column * (button_width + SPACING) + button_width / 2),
            int(MARGIN + row * (button_height + SPACING) + button_height / 2))


class LauncherTest(unittest.TestCase):
    def setUp(self):
        self.scenes = []

    def tearDown(self):
        for scene in self.scenes:
            scene.close()

    def scene(self, tools):
        scene = CScene(tools)
        self.scenes.append(scene)
        return scene

    def test_the_title_names_the_edition_by_the_tools_present(self):
        cases = [
            ("Ornavo", ["res", "KDWCalibrator", "CamPanel"]),
            ("Sulvane", ["res", "IrFileViewer"]),
            ("Kelvo", ["CamPanel", "CamNetSetup"]),
        ]
        for edition, tools in cases:
            with self.subTest(edition=edition):
                scene = self.scene(tools)
                with scene.run() as run:
                    window = run.window(f"VURK {edition} Launcher")
                    run.matches_golden(window, "launcher-" + edition)
                    self.assertEqual(run.close_and_wait(window), 0, run.output())
                    self.assertEqual(os.listdir(run.config), [])

    def test_every_tool_in_table_order_then_the_fixed_buttons(self):
        scene = self.scene(["res", "IrFileViewer", "KDWCalibrator", "CamPanel", "NetdCalculator", "kdwnuke",
                            "CamNetSetup", "IrLiveViewer", "kdwFocusTest", "CamRegisterBrowser", "CamFileBrowser"])
        with scene.run() as run:
            window = run.window("VURK Ornavo Launcher")
            self.assertEqual(run.icon_sizes(window), ICON_SIZES)
            self.assertEqual(run.window_class(window)[1:], (LAUNCHER,))
            run.matches_golden(window, "launcher-all")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_one_argument_names_the_folder_and_two_are_ignored(self):
        own = self.scene(["CamPanel"])
        given = self.scene(["res"])
        for args, edition in (((given.apps,), "Sulvane"), ((given.apps, "second"), "Kelvo"), ((), "Kelvo")):
            with self.subTest(args=len(args)), own.run(*args) as run:
                window = run.window(f"VURK {edition} Launcher")
                self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_a_missing_folder_leaves_the_three_fixed_buttons(self):
        scene = self.scene(["CamPanel"])
        missing = os.path.join(scene.root.name, "missing")
        with scene.run(missing) as run:
            window = run.window("VURK Kelvo Launcher")
            run.matches_golden(window, "launcher-missing")
            # "App Folder" hands the missing folder to the viewer and crashes nothing.
            run.click(window, *button_centre(run, window, 0, FIXED_BUTTONS))
            ran = run.wait_for(lambda: marker(os.path.join(scene.path, "xdg-open")), "the folder viewer")
            self.assertEqual(ran[1], "file://" + missing)
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_clicks_start_a_tool_the_folder_viewer_and_a_terminal(self):
        scene = self.scene(["CamPanel", "IrFileViewer"])
        buttons = 2 + FIXED_BUTTONS
        with scene.run() as run:
            window = run.window("VURK Kelvo Launcher")
            run.click(window, *button_centre(run, window, 1, buttons))
            ran = run.wait_for(lambda: marker(os.path.join(scene.apps, "IrFileViewer")), "the tool's start")
            self.assertEqual(ran[1], "")
            self.assertIsNone(marker(os.path.join(scene.apps, "CamPanel")))

            run.click(window, *button_centre(run, window, 2, buttons))
            ran = run.wait_for(lambda: marker(os.path.join(scene.path, "xdg-open")), "the folder viewer")
            self.assertEqual(ran[1], "file://" + os.path.dirname(scene.apps))

            run.click(window, *button_centre(run, window, 3, buttons))
            ran = run.wait_for(lambda: marker(os.path.join(scene.path, "x-terminal-emulator")), "the terminal")
            self.assertEqual(ran[0], scene.apps)

            run.click(window, *button_centre(run, window, 4, buttons))
            about = run.window("VURK Kelvo Launcher")
            run.matches_golden(about, "launcher-about")
            shot = run.screenshot(about, "launcher-about-style")
            # A button of the programs' style would fill thousands of pixels with its colour; the
            # antialiased edges of dark text may hit that grey at a few.
            self.assertLess(appdriver.colour_pixels(shot, VURKSTYLE_BUTTON), 100)
            self.assertGreater(appdriver.colour_pixels(shot, BASIC_BUTTON), 0)
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_what_cannot_be_started_is_reported(self):
        # A tool whose interpreter is missing, and a PATH with neither a terminal nor a folder
        # viewer on it.
        scene = self.scene(["CamPanel"])
        with open(os.path.join(scene.apps, "CamPanel"), "w") as script:
            script.write("#!/nonexistent/interpreter\n")
        bare = os.path.join(scene.root.name, "bare")
        os.makedirs(bare)
        buttons = 1 + FIXED_BUTTONS
        cases = [
            (0, r'"CamPanel" cannot be started: .+\.'),
            (1, r'The folder "' + re.escape(os.path.dirname(scene.apps)) + r'" cannot be shown: .+\.'),
            (2, r"The terminal \(x-terminal-emulator\) cannot be started: .+\."),
        ]
        with scene.run(env={"PATH": bare}) as run:
            window = run.window("VURK Kelvo Launcher")
            quiet = run.window_size(window)
            # The buttons stay where they are while the window is taller by the message.
            centres = [button_centre(run, window, index, buttons) for index in range(buttons)]
            for index, message in cases:
                with self.subTest(button=index):
                    run.click(window, *centres[index])
                    run.wait_for_log(message)
                    # The window grows by the message below its buttons, in dark red on its light
                    # ground; the next click that starts something takes the message away.
                    run.wait_for(lambda: run.window_size(window)[1] > quiet[1] + 12, "the message")
                    width, height = run.window_size(window)
                    shot = run.screenshot(window, f"launcher-cannot-start-{index}")
                    below = (8, quiet[1] - 4, width - 16, height - quiet[1])
                    self.assertGreater(appdriver.region_colour_pixels(shot, MESSAGE_TEXT, below), 20)
                    run.click(window, *centres[3])
                    run.wait_for(lambda: run.window_size(window) == quiet, "the message to go")
                    run.key(window, "Escape")
            self.assertIsNone(marker(os.path.join(scene.apps, "CamPanel")))
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests()
