#!/usr/bin/python3
"""The camera panel over test plug-ins, in a scenario prefix of its own (the build's libraries
without the suite's camera and UI plug-ins, plus the panel tests' plug-ins): the "KDW-SC" panel
shows at once in stand-alone mode, the kind choice loads the other kind's panel, a connected
camera's panel is named "../" + its path, and without any UI plug-in the window stays blank while the program runs.

    test_campanel.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
                     --plugins <test plug-in pool>
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import appdriver  # noqa: E402
from appdriver import CProgram  # noqa: E402

TITLE = "Cam Panel"
CAMERA_PLUGIN = "libtyxcamTestPanel.so"
UI_PLUGINS = ("libtyxcamuiTestPanelKdw.so", "libtyxcamuiTestPanelOther.so")
VURKSTYLE_BUTTON = "#48484F"

# Positions in the test panels (tests/apps/plugins/panels/*/panel.qml).
KIND_BUTTON_Y = 60
OTHER_KIND_X = 245
CONNECT = (85, 110)

class CPrefix:
    """A scenario prefix: lib/ with links to the build's libraries and the chosen plug-ins."""

    def __init__(self, plugins):
        self.folder = tempfile.TemporaryDirectory(prefix="tyx-campanel-")
        self.program, self.lib = appdriver.scenario_prefix(self.folder.name, "CamPanel", pool_plugins=plugins)

    def run(self):
        return CProgram(self.program, library_path=self.lib, name="CamPanel")

    def close(self):
        self.folder.cleanup()


class CamPanelTest(unittest.TestCase):
    def setUp(self):
        self.prefix = None

    def tearDown(self):
        if self.prefix:
            self.prefix.close()

    def start(self, plugins):
        self.prefix = CPrefix(plugins)
        return self.prefix.run()

    def test_the_start_kind_shows_its_panel_at_once_and_the_choice_loads_the_other(self):
        with self.start((CAMERA_PLUGIN, *UI_PLUGINS)) as run:
            window = run.window(TITLE)
            run.wait_for_log(r"test panel KDW-SC loaded from kdwsc/panel\.qml standalone true")
            self.assertEqual(run.window_size(window), (640, 480))
            self.assertEqual(len(run.icon_sizes(window)), 8)
            run.matches_golden(window, "campanel-kdwsc")
            shot = run.screenshot(window, "campanel-kdwsc-button")
            self.assertEqual(appdriver.mean_colour(shot, 20, CONNECT[1] - 17, 120, 3), VURKSTYLE_BUTTON)

            run.click(window, OTHER_KIND_X, KIND_BUTTON_Y)
            run.wait_for_log(r"test panel other loaded from other/panel\.qml standalone true")
            run.matches_golden(window, "campanel-other")
            self.assertEqual(run.close_and_wait(window), 0, run.output())
            store = os.path.join(run.config, "VURK Systems", TITLE + ".conf")
            with open(store) as text:
                self.assertIn("family=other", text.read())

    def test_a_connected_camera_names_its_panel_from_the_panel_file(self):
        with self.start((CAMERA_PLUGIN, *UI_PLUGINS)) as run:
            window = run.window(TITLE)
            run.wait_for_log(r"test panel KDW-SC loaded from kdwsc/panel\.qml")
            run.click(window, *CONNECT)
            # The same panel file, named relative to the window's QML file while connected.
            run.wait_for_log(r"test panel KDW-SC loaded from \.\./kdwsc/panel\.qml standalone true")
            run.matches_golden(window, "campanel-connected")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_without_ui_plugins_the_window_is_blank_and_the_program_runs(self):
        with self.start((CAMERA_PLUGIN,)) as run:
            window = run.window(TITLE)
            run.matches_golden(window, "campanel-blank")
            self.assertNotIn("test panel", run.output())
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib", "plugins"))
