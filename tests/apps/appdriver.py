"""Drives a built desktop program in a real X session, for the programs' tests.

A test script calls run_tests(), which runs the script again with an Xvfb server of its own
(tests/support/python/xvfb.py, "-screen 0 1280x1024x24", on a display the server chooses, so that
test scripts run side by side) and then its unittest cases.
Each case starts a program with CProgram: QT_QPA_PLATFORM=xcb, QT_FONT_DPI=96 and, in a scratch
folder of its own, HOME, XDG_CONFIG_HOME and XDG_DATA_HOME. The program's window is found by its
title (xdotool search --sync, bounded), input is xdotool's, a screenshot is ImageMagick's
"import -window" of that window, compared with a committed golden by "compare -metric AE -fuzz"
within a small pixel allowance. TYX_UPDATE_GOLDEN=1 rewrites the goldens instead. A script takes
and reads its pictures in a scratch folder of its own, so that scripts (and the cases of one script)
running side by side never read each other's pictures; a copy of every shot is kept in the review
folder given to run_tests (review/ of the build tree). Every wait is bounded and waits on its event
(a window, a log line, a file, the program's exit), never a fixed time.

A program started with view_check_env's environment loads the view-check hook (viewcheck/), and
view_problems then has it run the reviewed views' checks over its own item tree (readable texts,
none cut, controls inside their window and clip) in the state it shows.

Scripts exit 77 (skipped, see skips.py) when Xvfb, xauth, xdotool, xprop or ImageMagick is missing.
"""
import argparse
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
import skips  # noqa: E402
import xvfb  # noqa: E402

SCREEN = "-screen 0 1280x1024x24"
TOOLS = ("Xvfb", "xauth", "xdotool", "xprop", "import", "compare", "convert", "identify")
# Pixels that may differ beyond the fuzz (antialiasing of text and round corners).
DEFAULT_ALLOWANCE = 60
DEFAULT_FUZZ = "8%"
# Upper bounds of the waits; each ends as soon as its event is seen.
WINDOW_TIMEOUT = 30
EXIT_TIMEOUT = 30
# One window search of CProgram.window, which asks again until its own deadline.
SEARCH_TIMEOUT = 2

# Filled by run_tests from the command line.
OPTIONS = argparse.Namespace(bin=None, golden=None, review=None, view_check=None)
# The scratch folder of this script's pictures, made by run_tests.
SHOTS = None


def shot_path(shot):
    """The path of the picture named shot in this script's own scratch folder."""
    return os.path.join(SHOTS, shot + ".png")


def keep(path):
    """Copies a picture of the scratch folder into the review folder, whole: it is written beside
    its place and renamed into it, so that a reader there never sees half a picture."""
    os.makedirs(OPTIONS.review, exist_ok=True)
    kept = os.path.join(OPTIONS.review, os.path.basename(path))
    partial = f"{kept}.{os.getpid()}.part"
    shutil.copyfile(path, partial)
    os.replace(partial, kept)


class CProgram:
    """One run of a program. Use as a context manager: the program is killed if still running."""

    def __init__(self, program, args=(), env=None, path_prefix=None, library_path=None, name=None):
        self.name = name or os.path.basename(program)
        self.scratch = tempfile.TemporaryDirectory(prefix="tyx-apps-")
        root = self.scratch.name
        self.home = os.path.join(root, "home")
        self.config = os.path.join(root, "config")
        self.data = os.path.join(root, "data")
        for folder in (self.home, self.config, self.data):
            os.makedirs(folder)
        self.log_path = os.path.join(root, "program.log")
        environment = dict(os.environ)
        environment.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_FONT_DPI": "96",
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": self.data,
            "XDG_RUNTIME_DIR": root,
        })
        # Under AddressSanitizer every fault still stops the program; the X and GL libraries'
        # own allocations are not judged here.
        asan = environment.get("ASAN_OPTIONS")
        environment["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        if path_prefix:
            environment["PATH"] = path_prefix + os.pathsep + environment.get("PATH", "")
        if library_path:
            environment["LD_LIBRARY_PATH"] = library_path
        environment.update(env or {})
        self.env = environment
        self.command = [program, *args]
        self.process = None
        self.log = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        self.scratch.cleanup()

    def start(self):
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(self.command, env=self.env, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.log:
            self.log.close()
            self.log = None

    def output(self):
        with open(self.log_path, "rb") as text:
            return text.read().decode("utf-8", "replace")

    # Waiting ------------------------------------------------------------------------------

    def window(self, title, timeout=WINDOW_TIMEOUT):
        """The id of the visible window titled exactly title; fails after timeout seconds. A
        search can come back empty-handed while other windows come and go (xdotool --sync then
        gives up on an X error), so it is asked again until the deadline; each search waits a few
        seconds at most, so that a program that ends before its window shows is told at once."""
        pattern = "^" + re.escape(title) + "$"
        deadline = time.monotonic() + timeout
        while True:
            remaining = max(deadline - time.monotonic(), 0.1)
            try:
                found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", pattern],
                                       capture_output=True, text=True, timeout=min(remaining, SEARCH_TIMEOUT))
                ids = found.stdout.split()
            except subprocess.TimeoutExpired:
                ids = []
            if ids:
                return ids[0]
            status = self.process.poll()
            if status is not None:
                raise AssertionError(f"{self.name}: ended with status {status} before a window titled {title!r}"
                                     f" showed\n{self.output()}")
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name}: no window titled {title!r} within {timeout} s\n{self.output()}")
            time.sleep(0.05)

    def wait_for(self, predicate, what, timeout=WINDOW_TIMEOUT):
        """Polls predicate until it answers a true value, which is returned; bounded. what names the
        event in the failure: a text, or a function that answers it then."""
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                text = what() if callable(what) else what
                raise AssertionError(f"{self.name}: {text} did not happen within {timeout} s\n{self.output()}")
            time.sleep(0.05)

    def wait_colour(self, window, region, wanted, shot, timeout=WINDOW_TIMEOUT):
        """Waits until the mean colour of region (x, y, width, height) of the window's picture
        (kept as shot) is wanted: a colour "#RRGGBB", or a predicate over such a colour."""
        seen = []
        matches = wanted if callable(wanted) else (lambda colour: colour == wanted)

        def reached():
            seen[:] = [mean_colour(self.screenshot(window, shot), *region)]
            return matches(seen[0])

        self.wait_for(reached, lambda: f"{shot}: {wanted} at {region} (last {seen})", timeout)

    def wait_for_log(self, pattern, timeout=WINDOW_TIMEOUT):
        """The first match of the regular expression in the program's output."""
        expression = re.compile(pattern, re.M)
        return self.wait_for(lambda: expression.search(self.output()), f"output {pattern!r}", timeout)

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        """The program's exit status (the shell's view: 0 to 255, or the negative signal)."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.name}: still running after {timeout} s\n{self.output()}")

    # Input --------------------------------------------------------------------------------

    def click(self, window, x, y):
        """A left click at (x, y) inside the window."""
        xdotool("mousemove", "--window", window, str(x), str(y))
        xdotool("click", "1")

    def click_until_colour(self, window, point, probe, wanted, shot):
        """Clicks point until the probe region shows wanted (as wait_colour reads it): a click that
        lands while the window still lays out its controls is lost, and a user clicks again."""
        deadline = time.monotonic() + WINDOW_TIMEOUT
        while True:
            self.click(window, *point)
            try:
                self.wait_colour(window, probe, wanted, shot, timeout=3)
                return
            except AssertionError:
                if time.monotonic() > deadline:
                    raise

    def wheel(self, window, pointer, button, steps, shot):
        """Wheel steps at pointer (button 5 down, 4 up), as a user scrolls. Each step waits until
        the window stands still: steps in quick succession add up to a flick of any length. The
        pictures are kept as <shot>-<button>-<step>."""
        xdotool("mousemove", "--window", window, *map(str, pointer))
        for step in range(steps):
            xdotool("click", str(button))
            self.settled_screenshot(window, f"{shot}-{button}-{step}")

    def wheel_settling_region(self, window, pointer, button, steps, shot, region):
        """As wheel, each step waiting until region (x, y, width, height) of the window stands
        still: for windows with a part that changes by itself (a live frame's information)."""
        xdotool("mousemove", "--window", window, *map(str, pointer))
        for step in range(steps):
            xdotool("click", str(button))
            self.settled_region_shot(window, f"{shot}-{button}-{step}", region)

    def type_text(self, window, text):
        xdotool("type", "--window", window, text)

    def replace_text(self, window, point, text):
        """Clicks the text field at point, selects all it holds and types text in its place."""
        self.click(window, *point)
        self.key(window, "ctrl+a")
        self.type_text(window, text)

    def key(self, window, *keys):
        xdotool("key", "--window", window, *keys)

    def close(self, window):
        """Closes the window as its user would (a window manager's close request, sent by the
        helper x_close_window of the build's bin folder); the program then ends by itself."""
        subprocess.run([program_path("x_close_window"), window], check=True, timeout=30)

    def close_and_wait(self, window):
        self.close(window)
        return self.wait_exit()

    # Looking ------------------------------------------------------------------------------

    def screenshot(self, window, shot):
        """Takes the window's picture as <shot>.png of the scratch folder, keeps a copy in the
        review folder and answers the scratch folder's path."""
        path = shot_path(shot)
        subprocess.run(["import", "-window", window, path], check=True, timeout=30)
        keep(path)
        return path

    def settled_screenshot(self, window, shot, timeout=WINDOW_TIMEOUT, allowance=0):
        """The window's picture once it has drawn: a window is mapped before its first frame
        (all black), so pictures are taken until one is not all black and the next is the same.
        allowance pixels may differ between the two, for a view with a value that changes by
        itself (a clock), which a busy machine's slow pictures would otherwise always catch."""
        return self._settled(lambda: self.screenshot(window, shot), shot, timeout, allowance)

    def settled_region_shot(self, window, shot, region, timeout=WINDOW_TIMEOUT, allowance=0):
        """As settled_screenshot, cut to region (x, y, width, height): pictures are taken until the
        region is not all black and the next picture's region is the same."""
        return self._settled(lambda: self.region_shot(window, shot, region), shot, timeout, allowance)

    def _settled(self, take, shot, timeout, allowance):
        """Takes pictures (take answers a new one's path) until one is not all black and the next
        differs from it in at most allowance pixels; answers its path."""
        deadline = time.monotonic() + timeout
        previous = None
        while True:
            path = take()
            drawn = not all_black(path)
            differing = compare(previous, path, "0%") if drawn and previous is not None else None
            if differing is not None and differing <= allowance:
                os.remove(previous)
                return path
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name}: {shot} did not settle within {timeout} s")
            if drawn:
                previous = path + ".previous.png"
                shutil.copyfile(path, previous)
            time.sleep(0.05)

    def matches_golden(self, window, shot, allowance=DEFAULT_ALLOWANCE, fuzz=DEFAULT_FUZZ, settle_allowance=0):
        """Compares the window's settled picture (settle_allowance as in settled_screenshot) with
        golden/<shot>.png (the shot is kept in review/). A window that still changes (a font
        arriving) gets a few more pictures. Answers the path of the picture that matched."""
        path = self.settled_screenshot(window, shot, allowance=settle_allowance)
        golden = os.path.join(OPTIONS.golden, shot + ".png")
        if os.environ.get("TYX_UPDATE_GOLDEN") == "1":
            shutil.copyfile(path, golden)
            return path
        if not os.path.exists(golden):
            raise AssertionError(f"{shot}: no golden {golden} (TYX_UPDATE_GOLDEN=1 writes it)")
        deadline = time.monotonic() + 10
        while True:
            differing = compare(path, golden, fuzz)
            if differing is not None and differing <= allowance:
                return path
            if time.monotonic() > deadline:
                raise AssertionError(f"{shot}: {differing} pixels differ from {golden} (allowance {allowance});"
                                     f" the shot is {path}")
            time.sleep(0.2)
            path = self.screenshot(window, shot)

    def region_shot(self, window, shot, region):
        """The window's picture cut to region (x, y, width, height), as <shot>.png (kept in review/)."""
        path = self.screenshot(window, shot + ".whole")
        cut = shot_path(shot)
        x, y, width, height = region
        subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", cut], check=True,
                       timeout=30)
        keep(cut)
        return cut

    def wait_region_golden(self, window, shot, region):
        """Waits until region of the window's picture matches golden/<shot>.png, for pictures that
        reach their state a while after the event that leads there. TYX_UPDATE_GOLDEN=1 writes the
        golden instead, once two pictures in a row are the same."""
        golden = os.path.join(OPTIONS.golden, shot + ".png")
        if os.environ.get("TYX_UPDATE_GOLDEN") == "1":
            previous = None
            while True:
                path = self.region_shot(window, shot, region)
                if previous is not None and compare(path, previous, "0%") == 0:
                    shutil.copyfile(path, golden)
                    return
                previous = path + ".previous.png"
                shutil.copyfile(path, previous)
        if not os.path.exists(golden):
            raise AssertionError(f"{shot}: no golden {golden} (TYX_UPDATE_GOLDEN=1 writes it)")
        deadline = time.monotonic() + WINDOW_TIMEOUT
        while True:
            path = self.region_shot(window, shot, region)
            differing = compare(path, golden, DEFAULT_FUZZ)
            if differing is not None and differing <= DEFAULT_ALLOWANCE:
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"{shot}: {differing} pixels differ from {golden}; the shot is {path}")
            time.sleep(0.1)

    def icon_sizes(self, window):
        """The sizes of the window icon's pictures (_NET_WM_ICON), as (width, height) pairs."""
        # xprop reads only the start of a long property unless told its length.
        text = subprocess.run(["xprop", "-len", "100000000", "-id", window, "_NET_WM_ICON"], capture_output=True,
                              text=True, timeout=30).stdout
        return [(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", text)]

    def window_class(self, window):
        """WM_CLASS: (instance, class)."""
        text = subprocess.run(["xprop", "-id", window, "WM_CLASS"], capture_output=True, text=True,
                              timeout=30).stdout
        return tuple(re.findall(r'"([^"]*)"', text))

    def window_size(self, window):
        text = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True, text=True,
                              timeout=30).stdout
        match = re.search(r"Geometry: (\d+)x(\d+)", text)
        return (int(match.group(1)), int(match.group(2))) if match else None

    def visible_windows(self, title_pattern=".+"):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern],
                               capture_output=True, text=True, timeout=30)
        return found.stdout.split()


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def compare(path, golden, fuzz):
    """Pixels differing beyond fuzz between two pictures; None when they cannot be compared
    (other sizes)."""
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", fuzz, path, golden, "null:"],
                            capture_output=True, text=True, timeout=60)
    text = result.stderr.strip()
    try:
        return int(float(text.split()[0]))
    except (ValueError, IndexError):
        return None


def all_black(path):
    """Whether every pixel of a picture is black (a window not drawn yet)."""
    text = subprocess.run(["identify", "-format", "%[max]", path], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    try:
        return float(text) == 0
    except ValueError:
        return True


def colour_pixels(path, colour):
    """How many pixels of a picture have exactly that colour ("#RRGGBB")."""
    text = subprocess.run(["convert", path, "-alpha", "off", "-fill", "black", "+opaque", colour, "-fill", "white",
                           "-opaque", colour, "-format", "%[fx:round(mean*w*h)]", "info:"], capture_output=True,
                          text=True, timeout=30).stdout.strip()
    return int(float(text)) if text else -1


def level_pixels(path, level, darker=False):
    """How many pixels of a picture are lighter (or, with darker, darker) than the grey level
    ("60%"), their colours taken as grey."""
    flip = ["-negate"] if darker else []
    threshold = f"{100 - float(level.rstrip('%'))}%" if darker else level
    text = subprocess.run(["convert", path, "-alpha", "off", "-colorspace", "Gray", *flip, "-threshold", threshold,
                           "-format", "%[fx:round(mean*w*h)]", "info:"], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    return int(float(text)) if text else -1


def region_colour_pixels(path, colour, region, fuzz=DEFAULT_FUZZ):
    """How many pixels of the rectangle region (x, y, width, height) of a picture lie within fuzz
    of colour ("#RRGGBB"): antialiased text has few pixels of its exact colour."""
    x, y, width, height = region
    text = subprocess.run(["convert", path, "-alpha", "off", "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                           "-fuzz", fuzz, "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour,
                           "-format", "%[fx:round(mean*w*h)]", "info:"], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    return int(float(text)) if text else -1


def flat(path, box):
    """Whether a rectangle (x, y, width, height) of a picture is of one colour: a cell or label
    without text, whatever its colours."""
    x, y, width, height = box
    text = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-colorspace", "gray",
                           "-format", "%[fx:standard_deviation]", "info:"], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    return float(text or 0) == 0


def mean_colour(path, x, y, width, height):
    """The mean colour of a rectangle of a picture as "#RRGGBB"."""
    text = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-resize", "1x1!",
                           "-format", "%[hex:p{0,0}]", "info:"], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    return "#" + text[:6].upper()


def run_tests(extra=(), screen=SCREEN):
    """Parses --bin, --golden and --review (and the script's own options named in extra, which
    land in OPTIONS too), runs the calling script with an Xvfb server of its own started with the
    server arguments screen, then its unittest cases; exits with their result (77 when a tool is
    missing)."""
    parser = argparse.ArgumentParser()
    for name in extra:
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--bin", required=True, help="folder of the built programs")
    parser.add_argument("--golden", required=True, help="folder of the golden pictures")
    parser.add_argument("--review", required=True, help="folder that keeps every shot")
    parser.add_argument("--view-check", help="folder of the view-check hook (its generic/ plug-in folder)")
    options, rest = parser.parse_known_args()
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        skips.exit_skipped("missing " + ", ".join(missing))
    if os.environ.get("TYX_APPS_UNDER_XVFB") != "1":
        env = dict(os.environ, TYX_APPS_UNDER_XVFB="1")
        sys.exit(xvfb.run([sys.executable, os.path.abspath(sys.argv[0]), *sys.argv[1:]], screen, env))
    for name, value in vars(options).items():
        setattr(OPTIONS, name, value)
    os.makedirs(OPTIONS.review, exist_ok=True)
    global SHOTS
    with tempfile.TemporaryDirectory(prefix="tyx-shots-") as SHOTS:
        main = unittest.main(module="__main__", argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    sys.exit(0 if main.result.wasSuccessful() else 1)


# The view checks' problems with icon glyphs alone (characters of the private use area), which the
# programs draw from the icon fonts their FontLoaders bring: the checks judge a text's font by the
# family it names and its box by the font's full line height, neither of which tells of such a
# glyph whether it shows whole. Tests pass it to view_problems among the allowed problems.
ICON_GLYPH_PROBLEMS = '^[^\t]*\t(truncated|glyph)\t[^\t"]*"[\ue000-\uf8ff]+"'


def view_check_env(env=None):
    """env (a program's extra environment) with the view-check hook (tests/apps/viewcheck) loaded
    into the program: a Qt generic plug-in that runs the reviewed views' checks (every text at
    least 4.5:1 against what is drawn behind it, no text cut, every control inside its window and
    its clip) over the program's own item tree when view_problems asks. Each call names a request
    folder of its own, in this script's scratch folder."""
    if not OPTIONS.view_check:
        raise AssertionError("the view checks need --view-check <folder of the view-check hook>")
    folder = tempfile.mkdtemp(prefix="viewcheck-", dir=SHOTS)
    plugin_path = os.pathsep.join(filter(None, (OPTIONS.view_check, os.environ.get("QT_PLUGIN_PATH"))))
    return dict(env or {}, QT_PLUGIN_PATH=plugin_path, QT_QPA_GENERIC_PLUGINS="tyxviewcheck",
                TYX_VIEW_CHECK_DIR=folder)


def view_problems(run, shot, allowed=(), timeout=WINDOW_TIMEOUT):
    """The view checks' problems in every shown window of run (a CProgram started with
    view_check_env) in its state now, as lines "<window title>\t<check>\t<item>\t<detail>",
    leaving out those that match one of the regular expressions allowed. The pictures the checks
    judged are kept in review/ as <shot>-window-<n>.png."""
    folder = run.env["TYX_VIEW_CHECK_DIR"]
    answer = os.path.join(folder, "answer.txt")
    if os.path.exists(answer):
        os.remove(answer)
    with open(os.path.join(folder, "request"), "w"):
        pass
    run.wait_for(lambda: os.path.exists(answer), f"{shot}: the view checks' answer", timeout)
    with open(answer, encoding="utf-8") as text:
        lines = text.read().splitlines()
    for name in sorted(os.listdir(folder)):
        if name.startswith("window-") and name.endswith(".png"):
            kept = shot_path(f"{shot}-{name[:-4]}")
            shutil.move(os.path.join(folder, name), kept)
            keep(kept)
    if not lines or not lines[-1].startswith("done ") or lines[-1] == "done 0":
        raise AssertionError(f"{shot}: the view checks judged no window ({lines[-1:]})\n{run.output()}")
    return [line for line in lines[:-1] if not any(re.search(pattern, line) for pattern in allowed)]


def program_path(name):
    return os.path.join(OPTIONS.bin, name)


# Plug-ins of the suite, which the loaders would take from the folder of the libraries, and the
# two loading libraries whose names look like theirs.
SUITE_PLUGINS = ("libtyxcam?*.so", "libtyxcamui?*.so")
LOADING_LIBRARIES = ("libtyxcam.so", "libtyxcamui.so")


def scenario_prefix(folder, program, build_plugins=(), pool_plugins=()):
    """Makes folder a prefix of its own for program: lib/ with links to the build's libraries
    (OPTIONS.lib) without the suite's plug-ins but those named in build_plugins, plus the test
    plug-ins pool_plugins of OPTIONS.plugins; bin/<program> a link to the built program. Answers
    the paths of the linked program and of lib/."""
    lib = os.path.join(folder, "lib")
    os.makedirs(lib)
    for name in sorted(os.listdir(OPTIONS.lib)):
        if not name.endswith(".so"):
            continue
        keep = name in LOADING_LIBRARIES or name in build_plugins
        if not keep and any(fnmatch.fnmatchcase(name, pattern) for pattern in SUITE_PLUGINS):
            continue
        os.symlink(os.path.join(OPTIONS.lib, name), os.path.join(lib, name))
    for name in pool_plugins:
        os.symlink(os.path.join(OPTIONS.plugins, name), os.path.join(lib, name))
    bin_dir = os.path.join(folder, "bin")
    os.makedirs(bin_dir)
    linked = os.path.join(bin_dir, program)
    os.symlink(program_path(program), linked)
    return linked, lib
