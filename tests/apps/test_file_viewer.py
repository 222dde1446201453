#!/usr/bin/python3
"""The file viewer for real under Xvfb: the empty window, a movie opened through the real "Open"
button (the file dialog's test answer), the palette popup recolouring the image, playback moving
the frame, "Close" back to the empty window, and bad files leaving a usable window. Movies are
written by the fixture writer tyxfile_movie.

    test_file_viewer.py --bin <build bin> --golden <folder> --review <folder> --movie <writer>
                        --lib <build lib> --plugins <test plug-in pool> --pixel-movie <writer>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram, OPTIONS, program_path  # noqa: E402

TITLE = "Ir File Viewer"
SIZE = (640, 708)
# Where the window's controls are: tool-bar buttons are 40 wide from the left, the playback bar
# and the position bar 28 high above the 100-pixel frame-information grid.
OPEN, CLOSE, PALETTE, SETTINGS = (20, 20), (60, 20), (140, 20), (220, 20)
# The background of a "vurkstyle" button at rest (platform/vurkstyle/Button.qml).
VURKSTYLE_BUTTON = "#48484F"
PLAY_Y, POSITION_Y = 708 - 100 - 28 - 14, 708 - 100 - 14
FIRST, STOP, PLAY, LOOP = (14, PLAY_Y), (98, PLAY_Y), (126, PLAY_Y), (210, PLAY_Y)
FRAME_FIELD = (600, PLAY_Y)
STEP_BACK, STEP_FORWARD = (14, POSITION_Y), (626, POSITION_Y)
# Palette cell n of the popup (3 columns of 32 from (128, 48)); "Ironbow" is the eighth name.
IRONBOW = (128 + 32 * (7 % 3) + 16, 48 + 32 * (7 // 3) + 16)
TOOL_BAR_GAP = (330, 20)
# The image area's colour without a frame.
EMPTY_AREA = "#48484F"
# The image area between the tool bar and the playback bar.
IMAGE = (0, 40, 640, PLAY_Y - 14 - 40)
# The middle of the window, where a message is shown.
MESSAGE = (270, 330, 100, 40)


class CPrefix:
    """A prefix whose lib/ holds the build's libraries without its camera plug-ins, plus the named
    test plug-ins; the camera framework loads the plug-ins beside itself."""

    KEPT = ("libtyxcam.so", "libtyxcamui.so")

    def __init__(self, plugins):
        self.folder = tempfile.TemporaryDirectory(prefix="tyx-viewer-prefix-")
        self.lib = os.path.join(self.folder.name, "lib")
        os.makedirs(self.lib)
        for name in sorted(os.listdir(OPTIONS.lib)):
            if name.endswith(".so") and (name in self.KEPT or not name.startswith("libtyxcam")):
                os.symlink(os.path.join(OPTIONS.lib, name), os.path.join(self.lib, name))
        for name in plugins:
            os.symlink(os.path.join(OPTIONS.plugins, name), os.path.join(self.lib, name))

    def close(self):
        self.folder.cleanup()


def write_movie(folder, name, presets=1, frames=8):
    path = os.path.join(folder, name)
    subprocess.run([OPTIONS.movie, "write", path, "UInt16", str(presets), "0", str(frames)], check=True, timeout=60)
    return path


def channels(colour):
    return [int(colour[i:i + 2], 16) for i in (1, 3, 5)]


def grey(colour, tint=0):
    """Red equals green, and blue is at most tint above them (a disabled control lets the bluish
    bar through)."""
    r, g, b = channels(colour)
    return r == g and 0 <= b - r <= tint


def colours(path):
    """How many different colours a picture holds."""
    return int(subprocess.run(["identify", "-format", "%k", path], capture_output=True, text=True, check=True,
                              timeout=30).stdout.strip())


def image_of(run, window, shot):
    """The image area of a screenshot, which the pointer on the bars below does not touch."""
    path = run.screenshot(window, shot)
    x, y, w, h = IMAGE
    subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path], check=True, timeout=30)
    return path


def steady_image_of(run, window, shot, steady=1.0):
    """The image area once it has stayed the same for steady seconds: the viewer draws the frame it
    was sent to when its reader delivers it, which on a loaded machine can come after two pictures
    taken close together have matched."""
    def unchanged():
        earlier = image_of(run, window, shot)
        kept = earlier + ".earlier.png"
        shutil.copyfile(earlier, kept)
        time.sleep(steady)
        later = image_of(run, window, shot)
        same = appdriver.compare(kept, later, "0%") == 0
        os.remove(kept)
        return later if same else None
    return run.wait_for(unchanged, f"{shot}: the image to stay the same for {steady} s")


class FileViewerTest(__import__("unittest").TestCase):
    def setUp(self):
        self.movies = tempfile.TemporaryDirectory(prefix="tyx-viewer-movies-")

    def tearDown(self):
        self.movies.cleanup()

    def start(self, answer):
        return CProgram(program_path("IrFileViewer"), env={"TYXUI_TEST_FILE_DIALOG": answer})

    def test_open_palette_and_close(self):
        movie = write_movie(self.movies.name, "still.zdq", frames=1)
        with self.start(movie) as run:
            window = run.window(TITLE)
            self.assertEqual(run.window_size(window), SIZE)
            run.matches_golden(window, "fileviewer-empty")
            shot = run.screenshot(window, "fileviewer-empty-strip")
            # The disabled button shows the Grayscale strip at half opacity: grey rows, darker at
            # one end than at the other.
            top, bottom = appdriver.mean_colour(shot, 139, 10, 3, 1), appdriver.mean_colour(shot, 139, 29, 3, 1)
            self.assertTrue(grey(top, 6) and grey(bottom, 6), (top, bottom))
            self.assertGreater(abs(channels(top)[0] - channels(bottom)[0]), 60, (top, bottom))
            run.click(window, *OPEN)
            run.matches_golden(window, "fileviewer-opened")
            run.click(window, *PALETTE)
            run.matches_golden(window, "fileviewer-palettes")
            run.click(window, *IRONBOW)
            # The pointer leaves the image (to the tool bar's empty middle), so that the spot meter
            # goes with it.
            appdriver.xdotool("mousemove", "--window", window, *map(str, TOOL_BAR_GAP))
            run.matches_golden(window, "fileviewer-ironbow")
            shot = run.screenshot(window, "fileviewer-ironbow-strip")
            self.assertFalse(grey(appdriver.mean_colour(shot, 139, 20, 3, 1)), "the Ironbow strip")
            # The settings popup's plain buttons are drawn by the style "vurkstyle".
            run.click(window, *SETTINGS)
            run.wait_for(lambda: appdriver.colour_pixels(run.screenshot(window, "fileviewer-settings"),
                                                         VURKSTYLE_BUTTON) > 100, "the style's buttons")
            run.click(window, *TOOL_BAR_GAP)
            run.click(window, *CLOSE)
            run.matches_golden(window, "fileviewer-empty")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_playback_moves_the_frame(self):
        movie = write_movie(self.movies.name, "moving.zdq", frames=8)
        with self.start(movie) as run:
            window = run.window(TITLE)
            run.click(window, *OPEN)
            # A movie starts playing once opened: stop it once playback has moved on from the frame
            # that arrived first. The first frame can show before the player has started, and a stop
            # clicked then would be taken before the start.
            arrived = run.wait_for(lambda: appdriver.mean_colour(image_of(run, window, "fileviewer-arrived"), 0, 0,
                                                                 IMAGE[2], IMAGE[3]) != EMPTY_AREA
                                   and image_of(run, window, "fileviewer-arrived"), "a frame")
            shutil.copyfile(arrived, arrived + ".first.png")
            run.wait_for(lambda: appdriver.compare(image_of(run, window, "fileviewer-started"),
                                                   arrived + ".first.png", "0%") != 0, "playback to start")
            run.click(window, *STOP)
            run.click(window, *FIRST)
            run.settled_screenshot(window, "fileviewer-first-window")
            first = steady_image_of(run, window, "fileviewer-first")
            run.click(window, *STEP_FORWARD)
            run.wait_for(lambda: appdriver.compare(image_of(run, window, "fileviewer-step"), first, "0%") != 0,
                         "a step forward to show another frame")
            run.click(window, *STEP_BACK)
            run.wait_for(lambda: appdriver.compare(image_of(run, window, "fileviewer-back"), first, "0%") == 0,
                         "a step back to show the first frame again")
            # The frame-number field jumps.
            run.click(window, *FRAME_FIELD)
            run.key(window, "ctrl+a")
            run.type_text(window, "5")
            run.key(window, "Return")
            run.wait_for(lambda: appdriver.compare(image_of(run, window, "fileviewer-jump"), first, "0%") != 0,
                         "the frame field to jump")
            run.click(window, *FIRST)
            run.wait_for(lambda: appdriver.compare(image_of(run, window, "fileviewer-first-again"), first, "0%") == 0,
                         "the first frame again")
            # The loop button's accent bar comes and goes with looping; playing moves on from the
            # first frame.
            bars = appdriver.colour_pixels(run.screenshot(window, "fileviewer-no-loop"), "#1780EC")
            run.click(window, *LOOP)
            run.wait_for(lambda: appdriver.colour_pixels(run.screenshot(window, "fileviewer-loop"), "#1780EC") != bars,
                         "the loop button's bar")
            run.click(window, *PLAY)
            run.wait_for(lambda: appdriver.compare(image_of(run, window, "fileviewer-playing"), first, "0%") != 0,
                         "playback to move")
            run.click(window, *STOP)
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_a_movie_of_a_plugin_pixel_type_opens_and_plays(self):
        movie = os.path.join(self.movies.name, "family.zdq")
        subprocess.run([OPTIONS.pixel_movie, movie, "8"], check=True, timeout=60)
        for plugins, plays in (([], False), (["libtyxcamTestViewerPixel.so"], True)):
            prefix = CPrefix(plugins)
            try:
                with self.subTest(plugins=plugins), CProgram(program_path("IrFileViewer"), library_path=prefix.lib,
                                                             env={"TYXUI_TEST_FILE_DIALOG": movie}) as run:
                    window = run.window(TITLE)
                    run.click(window, *OPEN)
                    if not plays:
                        # Without the family's plug-in the frames cannot be unpacked: the view
                        # ends empty and the window usable. The log line can come before the view
                        # has dropped its "No File Opened" text, so the empty view is waited for.
                        run.wait_for_log(r"need the type's filter")
                        run.wait_for(lambda: colours(image_of(run, window, "fileviewer-family-none")) <= 2,
                                     "the empty view")
                    else:
                        drawn = run.wait_for(lambda: appdriver.mean_colour(image_of(run, window, "fileviewer-family"),
                                                                           0, 0, IMAGE[2], IMAGE[3]) != EMPTY_AREA
                                             and image_of(run, window, "fileviewer-family"), "a frame")
                        shutil.copyfile(drawn, drawn + ".first.png")
                        run.wait_for(lambda: appdriver.compare(image_of(run, window, "fileviewer-family-later"),
                                                               drawn + ".first.png", "0%") != 0, "playback to move")
                    run.click(window, *CLOSE)
                    self.assertEqual(run.close_and_wait(window), 0, run.output())
            finally:
                prefix.close()

    def test_bad_files_are_reported_and_leave_no_document(self):
        damaged = os.path.join(self.movies.name, "damaged.zdq")
        with open(damaged, "wb") as f:
            f.write(b"not a movie")
        cases = (
            (os.path.join(self.movies.name, "missing.zdq"), r"missing\.zdq"),
            (damaged, r"damaged\.zdq\" is refused: not a Zdq movie"),
        )
        for answer, reason in cases:
            with self.subTest(answer=answer), self.start(answer) as run:
                window = run.window(TITLE)
                run.click(window, *OPEN)
                # The message names the file and gives the file library's reason, without its name.
                name = re.escape(os.path.basename(answer))
                run.wait_for_log(r"Cannot open \"" + name + r"\"\.\n(?!tyxfile: )[^\n]*" + reason)
                # It is shown over the image area, which holds no document.
                run.wait_for(lambda: appdriver.mean_colour(run.screenshot(window, "fileviewer-bad-file"),
                                                           *MESSAGE) != EMPTY_AREA, "the message")
                run.key(window, "Escape")
                run.matches_golden(window, "fileviewer-empty")
                self.assertEqual(run.close_and_wait(window), 0, run.output())

if __name__ == "__main__":
    appdriver.run_tests(extra=("movie", "lib", "plugins", "pixel-movie"))
