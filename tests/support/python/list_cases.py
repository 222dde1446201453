#!/usr/bin/python3
"""Prints the unittest cases of a test script, one "<Class>.<method>" a line: the cases that the
script's unittest.main runs, for the build to run each case as a test of its own.

    list_cases.py <script>

The script is imported, not run: its folder comes first on the module path, as it does when the
script runs, and its main block stays unrun.
"""
import importlib.util
import os
import sys
import unittest


def cases(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from cases(test)
        else:
            yield test.id().split(".", 1)[1]


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    script = os.path.abspath(sys.argv[1])
    sys.path.insert(0, os.path.dirname(script))
    spec = importlib.util.spec_from_file_location("listed_script", script)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    for case in cases(unittest.defaultTestLoader.loadTestsFromModule(module)):
        print(case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
