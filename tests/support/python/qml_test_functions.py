#!/usr/bin/python3
"""Prints the test functions of a Qt Quick Test file, one "<TestCase name>::<function>" a line in
the order they stand, for the build to run a file's functions in several tests: the names that
the test program takes on its command line to run only those functions.

    qml_test_functions.py <tst_*.qml>

A test function is a function named test_* (not its test_*_data rows) of a TestCase with a name.
Exits 1 when a test function stands outside a named TestCase, so that no function is left out
of every part unseen.
"""
import re
import sys

CASE = re.compile(r"\bTestCase\s*\{")
NAME = re.compile(r"^\s*(?:[^\"]*;\s*)?name:\s*\"([^\"]+)\"")
FUNCTION = re.compile(r"\bfunction\s+(test_\w+)\s*\(")


def functions(text):
    """(case, function) pairs: a TestCase's name is the first name: line after its opening."""
    found = []
    case, awaiting = None, False
    for line in text.splitlines():
        opening = CASE.search(line)
        if opening:
            case, awaiting = None, True
            line = line[opening.end():]
        if awaiting:
            named = NAME.search(line)
            if named:
                case, awaiting = named.group(1), False
        for function in FUNCTION.findall(line):
            if function.endswith("_data"):
                continue
            if case is None:
                raise SystemExit(f"{function} stands outside a named TestCase")
            found.append(f"{case}::{function}")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as source:
        found = functions(source.read())
    if not found:
        print(f"{sys.argv[1]}: no test functions", file=sys.stderr)
        return 1
    print("\n".join(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
