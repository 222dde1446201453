#!/usr/bin/python3
"""The libraries' views as a user sees them: every scene of scenes/ shown by view_host in a real
window at 1280x800 and 1920x1080 under Xvfb, with the emulated cameras on, passes the view
checks (no cut or elided text, every control inside its window and its clip, text contrast of at
least 4.5:1, every icon glyph in the font that draws it) and looks like its golden; every shot is kept in review/views of the build tree.

    test_views.py --bin <folder of view_host> --golden <folder> --review <folder> --scenes <folder>
    test_views.py --list     prints the shot names, one a line

TYX_VIEWS_ONLY, a regular expression over shot names, keeps the shots it matches; the build runs
one test per shot that way, so that the shots run side by side.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "apps"))
import appdriver  # noqa: E402
from appdriver import CProgram, program_path  # noqa: E402

SIZES = [(1280, 800), (1920, 1080)]
# Large enough for the largest window.
SCREEN = "-screen 0 1920x1080x24"

# (shot name, scene[:argument])
SCENES = [
    ("finder-popup", "FinderPopup"),
    ("finder-dialog", "FinderDialog"),
    ("finder-dialog-empty", "FinderDialog:empty"),
    ("custom-selector", "CustomSelector"),
    ("custom-selector-custom-kind", "CustomSelector:custom"),
    ("window-editor", "WindowEditor"),
    ("display-editor", "DisplayEditor"),
    ("display-editor-zoom2", "DisplayEditor:2"),
    ("usercal-introduction", "UserCal:0"),
    ("usercal-spectral-response", "UserCal:1"),
    ("usercal-modtran", "UserCal:2"),
    ("usercal-additional-responses", "UserCal:3"),
    ("usercal-calibration-points", "UserCal:4"),
    ("usercal-coefficients", "UserCal:5"),
    ("usercal-saf-tags", "UserCal:6"),
    ("usercal-nucs", "UserCal:7"),
    ("usercal-point-dialog", "UserCal:4/CalibrationPointDialog"),
    ("usercal-graph-dialog", "UserCal:4/CalibrationGraphDialog"),
    ("usercal-fov-dialog", "UserCal:6/CalcFovDialog"),
]
# The emulated cameras of the Kdw plug-in alone: they come from one interface, in the same order
# every time, where a search over several interfaces lists them in the order the searches end.
# The icon fonts installed on the system are hidden (fonts.conf): the views load the fonts they use
# from their own libraries' resources.
ENVIRONMENT = {"TYXCAM_ENABLE_EMULATORS": "1", "TYXCAM_WHITELIST": "*tyxcamKDW*",
               "FONTCONFIG_FILE": os.path.join(os.path.dirname(os.path.abspath(__file__)), "fonts.conf")}
ONLY = os.environ.get("TYX_VIEWS_ONLY", "")


def chosen_scenes():
    """The (shot, scene) pairs that ONLY keeps; fails when it keeps none, so that a shot renamed
    away from the test that names it is not passed over unseen."""
    chosen = [(shot, scene) for shot, scene in SCENES if not ONLY or re.search(ONLY, shot)]
    if not chosen:
        raise AssertionError(f"TYX_VIEWS_ONLY={ONLY!r} keeps none of the shots")
    return chosen


class ViewsTest(__import__("unittest").TestCase):
    def test_every_view_passes_the_checks_and_matches_its_golden(self):
        for shot, scene in chosen_scenes():
            for width, height in SIZES:
                name = f"{shot}-{width}x{height}"
                with self.subTest(view=name), CProgram(program_path("view_host"),
                                                       [appdriver.OPTIONS.scenes, scene, f"{width}x{height}"],
                                                       env=ENVIRONMENT, name=name) as run:
                    window = run.window(f"view {scene} {width}x{height}")
                    done = run.wait_for_log(r"^checks done: (\d+) problems$")
                    self.assertEqual(run.window_size(window), (width, height))
                    golden_error = None
                    try:
                        run.matches_golden(window, name)
                    except AssertionError as error:
                        golden_error = error
                    problems = re.findall(r"^problem .*$", run.output(), re.M)
                    self.assertEqual(int(done.group(1)), 0, "\n".join(problems))
                    if golden_error:
                        raise golden_error


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        print("\n".join(shot for shot, _ in SCENES))
        sys.exit(0)
    appdriver.run_tests(extra=("scenes",), screen=SCREEN)
