#!/usr/bin/env python3
"""An independent reader of a saved Kdw calibration manifest, against what the saver was given.

    kdw_manifest_peer.py MANIFEST.xml EXPECTED.tsv

EXPECTED.tsv, written by the test, holds one line per item in file order:
    root<TAB>cameraType<TAB>cameraSerial
    cal<TAB>tag<TAB>name<TAB>cameraType<TAB>cameraSerial
    field<TAB>name<TAB>kind<TAB>value
where kind is text (the element text as given), flt32 or flt64 (value: the number as a hexadecimal
float, whose element text must be Python's '%0.7e' or '%0.14e' of it). The manifest must be
well-formed with the root "kdwcalmanifest", its attributes "version" "0.2", "cameraType",
"cameraSerial" in that order, each "cal" with exactly the attributes "tag", "name", "cameraType",
"cameraSerial" in that order and exactly the listed value elements, in that order, with no
children of their own. Prints what differs; exit 0 when nothing does.
"""
import sys
import xml.etree.ElementTree as ElementTree


def expected_text(kind, value):
    if kind == "flt32":
        return "%0.7e" % float.fromhex(value)
    if kind == "flt64":
        return "%0.14e" % float.fromhex(value)
    return value


def main(manifest, expected):
    problems = []
    root = ElementTree.parse(manifest).getroot()
    lines = [line.rstrip("\n").split("\t") for line in open(expected, encoding="utf-8") if line.strip()]
    head = lines.pop(0)
    if root.tag != "kdwcalmanifest":
        problems.append(f"root {root.tag}")
    want = [("version", "0.2"), ("cameraType", head[1]), ("cameraSerial", head[2])]
    if list(root.attrib.items()) != want:
        problems.append(f"root attributes {list(root.attrib.items())} != {want}")
    cals = list(root)
    groups = []
    for line in lines:
        if line[0] == "cal":
            groups.append((line[1:], []))
        else:
            groups[-1][1].append(line[1:])
    if [c.tag for c in cals] != ["cal"] * len(groups):
        problems.append(f"root children {[c.tag for c in cals]}, {len(groups)} cal expected")
    for number, (cal, (attributes, fields)) in enumerate(zip(cals, groups)):
        want = list(zip(["tag", "name", "cameraType", "cameraSerial"], attributes))
        if list(cal.attrib.items()) != want:
            problems.append(f"cal {number} attributes {list(cal.attrib.items())} != {want}")
        names = [element.tag for element in cal]
        if names != [name for name, _, _ in fields]:
            problems.append(f"cal {number}: {len(names)} elements {names} in another order than {len(fields)} expected")
            continue
        for element, (name, kind, value) in zip(cal, fields):
            text = element.text or ""
            if len(element) or element.attrib:
                problems.append(f"cal {number} {name} has children or attributes")
            if text != expected_text(kind, value):
                problems.append(f"cal {number} {name}: {text!r} != {expected_text(kind, value)!r}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
