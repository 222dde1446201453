#!/usr/bin/python3
"""The live viewer for real, under Xvfb: the start step (scripts/start-live-viewer) on the build
tree, with a display and without one (also ended before frames came), and over a prefix without
an emulated camera; and the
window as its user meets it, in a scenario prefix whose only camera plug-in is the emulated test
camera: "Connect" with and without a last camera, live frames, "Disconnect", the last camera
after a restart, and the camera controls without a family model and with a test UI plug-in that
accepts any controller.

    test_live_viewer.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
                        --plugins <test plug-in pool> --start <scripts/start-live-viewer>
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram, program_path  # noqa: E402

TITLE = "Ir Live Viewer"
SIZE = (640, 652)
APP_DATA = os.path.join("VURK Systems", TITLE)
TEST_CAMERA = "libtyxcamTestEmu.so"
# The UI test plug-in that accepts any controller, with the camera plug-in it links.
ANY_PANEL = ("libtyxcamuiTestPanelAny.so", "libtyxcamTestPanel.so")
CAMERAS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "apps",
                       "IrLiveViewer", "cameras")
TEST_CAMERA_DESCRIPTION = os.path.join(CAMERAS, "TestEmu.xml")
# The suite's Kdw camera plug-in and the description of its first emulated camera.
KDW_CAMERA = "libtyxcamKDW.so"
KDW_CAMERA_DESCRIPTION = os.path.join(CAMERAS, "KDWEmu.xml")
# The suite's Osmira camera plug-in, whose emulated camera a scan finds.
OSMIRA_CAMERA = "libtyxcamOsmira.so"
# The image area between the tool bar (40) and the frame-information grid (100).
AREA = (0, 40, SIZE[0], SIZE[1] - 140)
# Pixels of the image area that differ when it shows something else.
CHANGED = 200
# Places in the window: the tool bar's buttons (40 wide) and the camera popup's rows (the popup
# sits at (0, 40) with a padding of 8; headers are 24 high, camera rows 40).
CONNECT = (20, 20)
DISCONNECT = (60, 20)
CAMERA_CONTROLS = (180, 20)
FIRST_FOUND_ROW = (100, 40 + 8 + 24 + 20)
LAST_CAMERA_ROW = FIRST_FOUND_ROW
# The "OK" button of the connection error dialog, centred in the window.
ERROR_OK = (370, 363)
# The frame-information grid below the image area: rows 20 high, two cells a row of 320 pixels,
# each a name half and a value half; the first rows show without scrolling.
GRID_TOP = SIZE[1] - 100
GRID = (0, GRID_TOP, SIZE[0], 100)
GRID_ROWS = 5
GRID_CELL = 320
# The tool bar's first six buttons: connect, disconnect, fit, palette, camera controls, enhancement.
BUTTONS = (0, 0, 240, 40)
# The tool bar and the camera-controls popup (at (0, 40)) holding the test panel (400 by 200,
# "#F1D9C4"); the live image shows beside and below it.
PANEL = (0, 0, 400, 240)
PANEL_COLOUR = "#F1D9C4"


def crop(path, box, name):
    x, y, width, height = box
    out = appdriver.shot_path(name)
    subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", out], check=True, timeout=30)
    appdriver.keep(out)
    return out


def processes_with(marker):
    """The command lines of the processes whose environment holds marker ("NAME=value")."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if marker not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                found.append(cmdline.read().replace(b"\0", b" ").strip())
        except OSError:
            continue
    return found


def viewer_among(commands):
    return any(command.split(b" ")[0].endswith(b"/IrLiveViewer") for command in commands)


def golden(shot):
    return os.path.join(appdriver.OPTIONS.golden, shot + ".png")


def part_matches_golden(run, window, whole, box, shot):
    """Compares a part of the window's picture (kept as <whole>.png) with golden/<shot>.png
    (TYX_UPDATE_GOLDEN=1 writes it). A window that is still being drawn (a popup that has just
    opened) gets more pictures, for 10 s at most. Answers the path of the whole picture that matched."""
    deadline = time.monotonic() + 10
    while True:
        path = run.screenshot(window, whole)
        part = crop(path, box, shot)
        if os.environ.get("TYX_UPDATE_GOLDEN") == "1":
            shutil.copyfile(part, golden(shot))
            return path
        if not os.path.exists(golden(shot)):
            raise AssertionError(f"{shot}: no golden {golden(shot)} (TYX_UPDATE_GOLDEN=1 writes it)")
        differing = appdriver.compare(part, golden(shot), appdriver.DEFAULT_FUZZ)
        if differing is not None and differing <= appdriver.DEFAULT_ALLOWANCE:
            return path
        if time.monotonic() > deadline:
            raise AssertionError(f"{shot}: {differing} pixels differ from {golden(shot)}; the shot is {part}")
        time.sleep(0.2)


def grid_cells(half):
    """The name (half 0) or value (half 1) parts of the grid's first rows."""
    return [(column * GRID_CELL + half * GRID_CELL // 2, GRID_TOP + row * 20, GRID_CELL // 2, 20)
            for row in range(GRID_ROWS) for column in range(2)]


class CPrefix:
    """A scenario prefix: bin/IrLiveViewer and lib/ with the build's libraries and, of the suite's
    plug-ins, only the emulated test camera, or the suite's plug-ins named in build_plugins;
    plugins are test plug-ins of the pool."""

    def __init__(self, plugins=(), build_plugins=(TEST_CAMERA,)):
        self.folder = tempfile.TemporaryDirectory(prefix="tyx-liveviewer-")
        self.program, self.lib = appdriver.scenario_prefix(self.folder.name, "IrLiveViewer", build_plugins, plugins)
        # The settings and data of every run of this prefix, so that a restart finds the last camera.
        self.config = os.path.join(self.folder.name, "config")
        self.data = os.path.join(self.folder.name, "data")

    def run(self, env=None):
        """The viewer over this prefix; env adds to its environment."""
        return CProgram(self.program, library_path=self.lib, name="IrLiveViewer",
                        env={"XDG_CONFIG_HOME": self.config, "XDG_DATA_HOME": self.data,
                             "TYXIR_ENABLE_EMULATORS": "1", **(env or {})})

    def last_camera(self):
        return os.path.join(self.data, APP_DATA, "lastCamera.xml")

    def keep_last_camera(self, description, interface=None):
        """Writes description as the last camera, its devices' interface renamed when given."""
        os.makedirs(os.path.dirname(self.last_camera()), exist_ok=True)
        with open(description) as text:
            content = text.read()
        if interface:
            content = content.replace('<key name="InterfaceName" value="TestEmu" />',
                                      f'<key name="InterfaceName" value="{interface}" />')
        with open(self.last_camera(), "w") as text:
            text.write(content)

    def close(self):
        self.folder.cleanup()


class LiveTest(unittest.TestCase):
    def area_differs_from_not_connected(self, run, window, shot):
        path = run.screenshot(window, shot)
        area = crop(path, AREA, shot + "-area")
        reference = crop(golden("liveviewer-not-connected"), AREA, shot + "-reference")
        differing = appdriver.compare(area, reference, "2%")
        return area if differing is not None and differing > CHANGED else None

    def wait_for_moving_frames(self, run, window, shot):
        """The image area once it differs from the not-connected window, and a later picture that
        differs from it: frames that move."""
        first = run.wait_for(lambda: self.area_differs_from_not_connected(run, window, shot),
                             "a connected image area")
        kept = first + ".first.png"
        shutil.copyfile(first, kept)
        run.wait_for(lambda: (appdriver.compare(kept, crop(run.screenshot(window, shot), AREA, shot + "-area"), "2%")
                              or 0) > CHANGED, "a change of the live image")

    def wait_for_live_frames(self, run, window, shot):
        """The image area once it differs from the not-connected window, and a later picture whose
        frame-information grid differs from it: frames that come, of a still scene too (its frame
        counter moves)."""
        run.wait_for(lambda: self.area_differs_from_not_connected(run, window, shot), "a connected image area")
        grid = crop(appdriver.shot_path(shot), GRID, shot + "-grid-first")
        run.wait_for(lambda: (appdriver.compare(grid, crop(run.screenshot(window, shot), GRID, shot + "-grid"), "2%")
                              or 0) > 0, "a change of the frame-information grid")

    def not_connected(self, run, window):
        run.matches_golden(window, "liveviewer-not-connected")


class StartStepTest(LiveTest):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="tyx-start-live-")
        self.root = os.path.join(self.scratch.name, "root")

    def tearDown(self):
        self.scratch.cleanup()

    def start_command(self, prefix):
        return [appdriver.OPTIONS.start, prefix, "--root", self.root, "--timeout", "60"]

    def test_with_a_display_the_window_shows_the_emulated_camera_live(self):
        build = os.path.dirname(appdriver.OPTIONS.bin)
        start = self.start_command(build)
        with CProgram(start[0], args=start[1:], name="start-live-viewer") as run:
            window = run.window(TITLE)
            # The emulated Kdw camera shows its still scene 2.
            self.wait_for_live_frames(run, window, "liveviewer-start")
            with open(os.path.join(self.root, "data", APP_DATA, "lastCamera.xml")) as text:
                description = text.read()
            self.assertIn('<key name="InterfaceName" value="KDWEmu" />', description)
            self.assertEqual(run.close_and_wait(window), 0, run.output())
            # Nothing outside the run's own root.
            for folder in (run.home, run.config, run.data):
                self.assertEqual(os.listdir(folder), [], folder)
            self.assertTrue(os.path.isfile(os.path.join(self.root, "config", "VURK Systems", TITLE + ".conf")))

    def test_without_a_display_it_prints_a_screenshot_of_moving_frames_and_ends_zero(self):
        build = os.path.dirname(appdriver.OPTIONS.bin)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TYX_START_UNDER_XVFB")}
        done = subprocess.run(self.start_command(build), env=env, capture_output=True, text=True, timeout=240)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        shot = done.stdout.strip().splitlines()[-1]
        self.assertEqual(os.path.dirname(shot), self.root)
        size = subprocess.run(["identify", "-format", "%w %h", shot], capture_output=True, text=True, timeout=30)
        self.assertEqual(size.stdout.split(), [str(n) for n in SIZE])
        reference = crop(golden("liveviewer-not-connected"), AREA, "liveviewer-headless-reference")
        area = crop(shot, AREA, "liveviewer-headless-area")
        differing = appdriver.compare(area, reference, "2%")
        self.assertGreater(differing, CHANGED)
        # The image area shows the emulated Kdw camera's scene 2 (the 24 °C areas and the
        # blackbodies over the 22 °C background), not its test frame.
        scene = golden("liveviewer-start-scene")
        if os.environ.get("TYX_UPDATE_GOLDEN") == "1":
            shutil.copyfile(area, scene)
        differing = appdriver.compare(area, scene, appdriver.DEFAULT_FUZZ)
        self.assertIsNotNone(differing, f"{area} and {scene} differ in size")
        self.assertLessEqual(differing, appdriver.DEFAULT_ALLOWANCE, f"{area} differs from {scene}")

    def test_ending_the_step_without_a_display_leaves_no_process_behind(self):
        build = os.path.dirname(appdriver.OPTIONS.bin)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TYX_START_UNDER_XVFB")}
        # No camera plug-in loads, so no frames come and the step waits out its long time-out.
        env["TYXCAM_WHITELIST"] = "none"
        command = self.start_command(build)[:-1] + ["600"]
        step = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # Every process of the step carries the run's root in its environment.
            marker = ("XDG_DATA_HOME=" + os.path.join(self.root, "data")).encode()
            deadline = time.monotonic() + appdriver.WINDOW_TIMEOUT
            while not viewer_among(processes_with(marker)) and time.monotonic() < deadline and step.poll() is None:
                time.sleep(0.05)
            self.assertTrue(viewer_among(processes_with(marker)), "the step started no viewer")
            step.terminate()
            status = step.wait(timeout=60)
            self.assertEqual(processes_with(marker), [])
            self.assertEqual(status, 128 + signal.SIGTERM)
        finally:
            if step.poll() is None:
                step.kill()
                step.wait()

    def test_without_a_display_a_camera_that_does_not_connect_ends_one_naming_what_it_waited_for(self):
        build = os.path.dirname(appdriver.OPTIONS.bin)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TYX_START_UNDER_XVFB")}
        # No camera plug-in loads: the connection fails, and the error dialog shades the window. The
        # window has as long to come on a busy machine; the picture's wait is the test's length.
        env["TYXCAM_WHITELIST"] = "none"
        command = self.start_command(build)[:-1] + ["20"]
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=240)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertIn("waited 20 s for a camera picture", done.stderr)
        self.assertIn("Failed to connect to the camera.", done.stderr)
        self.assertEqual(done.stdout, "")

    def test_a_prefix_without_an_emulated_camera_ends_one_with_a_message(self):
        prefix = os.path.join(self.scratch.name, "prefix")
        os.makedirs(os.path.join(prefix, "lib"))
        os.makedirs(os.path.join(prefix, "bin"))
        os.symlink(program_path("IrLiveViewer"), os.path.join(prefix, "bin", "IrLiveViewer"))
        done = subprocess.run(self.start_command(prefix), capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertIn("no emulated camera", done.stderr)
        self.assertEqual(done.stdout, "")


class WindowTest(LiveTest):
    def setUp(self):
        self.prefix = None

    def tearDown(self):
        if self.prefix:
            self.prefix.close()

    def test_connect_scans_then_the_chosen_camera_shows_live_and_the_restart_offers_it_last(self):
        self.prefix = CPrefix()
        with self.prefix.run() as run:
            window = run.window(TITLE)
            self.assertEqual(run.window_size(window), SIZE)
            self.not_connected(run, window)
            # No last camera and none found: the click scans, and the popup lists what it found.
            run.click(window, *CONNECT)
            run.matches_golden(window, "liveviewer-popup-found")
            run.click(window, *FIRST_FOUND_ROW)
            self.wait_for_moving_frames(run, window, "liveviewer-connected")
            # Connect disabled, disconnect enabled.
            part_matches_golden(run, window, "liveviewer-connected-bar", BUTTONS, "liveviewer-connected-buttons")
            self.assertTrue(os.path.isfile(self.prefix.last_camera()))
            run.click(window, *DISCONNECT)
            self.not_connected(run, window)
            self.assertEqual(run.close_and_wait(window), 0, run.output())
        with open(self.prefix.last_camera()) as text:
            self.assertIn('<key name="InterfaceName" value="TestEmu" />', text.read())

        # The restart: with a last camera on file the popup opens without scanning and offers it.
        with self.prefix.run() as run:
            window = run.window(TITLE)
            self.not_connected(run, window)
            run.click(window, *CONNECT)
            run.matches_golden(window, "liveviewer-popup-last")
            run.click(window, *LAST_CAMERA_ROW)
            self.wait_for_moving_frames(run, window, "liveviewer-reconnected")
            # Without a UI plug-in the camera controls stay disabled.
            run.click(window, *CAMERA_CONTROLS)
            part_matches_golden(run, window, "liveviewer-reconnected-bar", BUTTONS,
                                "liveviewer-reconnected-buttons")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_a_last_camera_whose_interface_does_not_exist_fails_to_connect(self):
        self.prefix = CPrefix()
        self.prefix.keep_last_camera(TEST_CAMERA_DESCRIPTION, interface="NoSuchInterface")
        with self.prefix.run() as run:
            window = run.window(TITLE)
            run.click(window, *CONNECT)
            run.click(window, *LAST_CAMERA_ROW)
            # "Failed to connect to the camera." over the not-connected window.
            run.matches_golden(window, "liveviewer-connect-failed")
            run.click(window, *ERROR_OK)
            self.not_connected(run, window)
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_the_frame_information_grid_shows_the_values_of_the_emulated_kdw_cameras_frames(self):
        self.prefix = CPrefix(build_plugins=(KDW_CAMERA,))
        self.prefix.keep_last_camera(KDW_CAMERA_DESCRIPTION)
        with self.prefix.run({"TYXIR_CONNECT_LAST_CAMERA": "1"}) as run:
            window = run.window(TITLE)
            self.wait_for_moving_frames(run, window, "liveviewer-kdw-live")

            # Every name of the first rows has its value beside it.
            def filled():
                path = run.screenshot(window, "liveviewer-kdw-grid")
                names = [not appdriver.flat(path, box) for box in grid_cells(0)]
                values = [not appdriver.flat(path, box) for box in grid_cells(1)]
                return all(names) and all(values)

            run.wait_for(filled, "a value beside every name of the frame-information grid")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_the_emulated_osmira_camera_shows_live_with_its_declared_frame_information(self):
        self.prefix = CPrefix(build_plugins=(OSMIRA_CAMERA,))
        with self.prefix.run() as run:
            window = run.window(TITLE)
            # No last camera: the click scans, and the popup lists the emulated camera it found.
            run.click(window, *CONNECT)
            row = (8, FIRST_FOUND_ROW[1] - 20, 300, 40)
            run.wait_for(lambda: not appdriver.flat(run.screenshot(window, "liveviewer-osmira-found"), row),
                         "the emulated Osmira camera in the popup")
            run.click(window, *FIRST_FOUND_ROW)
            # The frames through the family's own filter: the image rows move, the header line
            # below them stays out of the picture.
            self.wait_for_moving_frames(run, window, "liveviewer-osmira-live")

            # The grid lists the fields the controller declares for the frames.
            def listed():
                path = run.screenshot(window, "liveviewer-osmira-grid")
                return all(not appdriver.flat(path, box) for box in grid_cells(0))

            run.wait_for(listed, "the declared names in the frame-information grid")
            self.assertEqual(run.close_and_wait(window), 0, run.output())
        with open(self.prefix.last_camera()) as text:
            self.assertIn('<key name="InterfaceName" value="OsmiraEmu" />', text.read())

    def test_camera_controls_host_the_family_panel_until_the_camera_disconnects(self):
        self.prefix = CPrefix(ANY_PANEL)
        self.prefix.keep_last_camera(TEST_CAMERA_DESCRIPTION)
        with self.prefix.run() as run:
            window = run.window(TITLE)
            run.click(window, *CONNECT)
            run.matches_golden(window, "liveviewer-popup-last")
            run.click(window, *LAST_CAMERA_ROW)
            self.wait_for_moving_frames(run, window, "liveviewer-panel-live")
            run.click(window, *CAMERA_CONTROLS)
            # The panel behind "../", with the family model, in a popup of the panel's size.
            run.wait_for_log(r"test panel other loaded from \.\./other/panel\.qml standalone false")
            shot = part_matches_golden(run, window, "liveviewer-panel-window", PANEL, "liveviewer-panel")
            self.assertNotEqual(appdriver.mean_colour(shot, 400, 100, 2, 100), PANEL_COLOUR)
            self.assertNotEqual(appdriver.mean_colour(shot, 100, 240, 100, 2), PANEL_COLOUR)
            # Disconnecting while it is open empties it.
            run.click(window, *DISCONNECT)
            self.not_connected(run, window)
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib", "plugins", "start"))
