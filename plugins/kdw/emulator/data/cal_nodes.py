#!/usr/bin/env python3
"""Writes the calibration branch of an emulated Kdw camera's tree from its manifest.

    cal_nodes.py MANIFEST.xml OUTPUT.tsv

The output is a node list for scripts/restree_db.py (--overlay): ".system.calib.cals", then per
"cal" element of the manifest (element form, docs/formats/kdw-manifest.md) its entry
".system.calib.cals.<tag>" and its 81 leaves, with the types, values and attributes that the
emulator's reload of ".system.calib.reload" publishes (EmulatorCalibrations.cpp), so that an image
holds from the start the branch a reload would rebuild. A leaf the manifest leaves out takes the
default of the manifest reader. A manifest that is not XML stops the script with a message.
"""
import struct
import sys
import xml.etree.ElementTree as ET

# (leaf, node type, default); "mode" is the readout mode, published as its text.
LEAVES = [
    ("name", "ascii", ""), ("cameraType", "ascii", ""), ("cameraSerial", "ascii", ""),
    ("windowXOffset", "int32", 0), ("windowYOffset", "int32", 0), ("windowWidth", "int32", 0),
    ("windowHeight", "int32", 0), ("invert", "bool", False), ("revert", "bool", False),
    ("readoutMode", "mode", "Integration"), ("integrationWidth", "int32", 0), ("frameWidth", "int32", 0),
    ("fpaBias", "float", 0.0), ("fpaGainLevel", "int32", 0), ("digitalGain", "float", 1.0),
    ("digitalOffset", "float", 0.0), ("analogOffset", "float", 0.0), ("lens", "ascii", ""),
    ("lensFilter", "ascii", ""), ("filterID", "int32", 0), ("minTemp", "double", 0.0),
    ("maxTemp", "double", 0.0), ("minRad", "double", 0.0), ("maxRad", "double", 0.0),
    ("minCounts", "int32", 0), ("maxCounts", "int32", 0), ("tdriftEnabled", "bool", False),
    ("tdriftOrder", "int32", 0), ("tdriftGOrder", "int32", 0), ("tdriftModel", "int32", 0),
    ("tdriftTS0", "double", 0.0), ("tdriftTS1", "double", 0.0)]
LEAVES += [("tdriftC%d" % k, "double", 0.0) for k in range(7)]
LEAVES += [("tdriftG%d" % k, "double", 1.0 if k == 0 else 0.0) for k in range(7)]
LEAVES += [("tdriftR", "double", 0.0), ("tdriftB", "double", 0.0), ("tdriftF", "double", 0.0),
           ("autoUpdateEnabled", "bool", False), ("nucFile", "ascii", ""), ("calFile", "ascii", ""),
           ("lutFile", "ascii", ""), ("lutSize", "int32", 0), ("order", "int32", 0)]
LEAVES += [("C%d" % k, "double", 0.0) for k in range(7)]
LEAVES += [("bgValue", "double", 0.0), ("bandpassLow", "double", 0.0), ("bandpassHigh", "double", 0.0),
           ("tempOrder", "int32", 0)]
LEAVES += [("tempC%d" % k, "double", 0.0) for k in range(7)]
LEAVES += [(n, "double", 0.0) for n in ("r", "b", "f", "atmX", "atmAlpha1", "atmAlpha2", "atmBeta1",
                                        "atmBeta2")]
assert len(LEAVES) == 81

ATTRIBUTES = ("name", "cameraType", "cameraSerial")


def value_of(kind, text, default):
    """The node type and value column of one leaf."""
    if text is None:
        text = default if isinstance(default, str) else None
    if kind in ("ascii", "mode"):
        return "ascii", text
    if kind == "bool":
        value = default if text is None else text.strip() == "true"
        return "bool", "true" if value else "false"
    if kind == "int32":
        return "int32", str(default if text is None else int(text.strip()))
    number = float(default if text is None else text.strip())
    if kind == "float":
        # The reader keeps these as 32-bit floats; the leaf is that float widened.
        number = struct.unpack("f", struct.pack("f", number))[0]
    return "double", repr(number)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        root = ET.parse(argv[1]).getroot()
    except ET.ParseError as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    rows = [(".system.calib.cals", "entry", "")]
    for cal in root.findall("cal"):
        entry = ".system.calib.cals." + cal.get("tag", "")
        rows.append((entry, "entry", ""))
        for leaf, kind, default in LEAVES:
            text = cal.get(leaf) if leaf in ATTRIBUTES else cal.findtext(leaf)
            node_type, value = value_of(kind, text, default)
            rows.append((entry + "." + leaf, node_type, value))
    with open(argv[2], "w", encoding="utf-8") as out:
        out.write("path\ttype\tvalue\treadOnly\thintHex\tlimitKind\tminimum\tmaximum\tallowed\n")
        for path, node_type, value in rows:
            out.write(f"{path}\t{node_type}\t{value}\t1\t0\t\t\t\t\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
