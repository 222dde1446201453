#!/usr/bin/env python3
"""libkdwSDK's constant tables through Python's ctypes, with the model row declared here on its own:
walking gModels through kdwGetModelInfoTable to the all-zero row checks every relation of the model
data and, with it, the row's layout and padding; every Text/Enum pair of the enumeration table
converts each text to its value and back; the identity names come back as their callers see them.

    test_kdw_tables.py <libkdwSDK.so> <kdw_enums.tsv>
"""
import ctypes
import sys

FAILED = 0xFFFFFFFF


class ModelInfo(ctypes.Structure):
    _fields_ = [(name, ctypes.c_uint8) for name in (
        "boardType", "cameraType", "detectorType", "readoutType", "subtype", "pleoraBoardType", "variant",
        "lowCost", "automation", "filterWheel")] + [
        ("modelName", ctypes.c_char_p), ("subtypeName", ctypes.c_char_p), ("partNumber", ctypes.c_char_p),
        ("bandLow", ctypes.c_double), ("bandHigh", ctypes.c_double)]


CAMERA_TYPES_OF_BOARD = {0: {3, 4, 7}, 1: {3, 4, 13, 14}, 2: {11, 12}, 3: {9, 10, 13}, 4: {16, 17, 20}}
BANDS_OF_DETECTOR = {0: {(3.0, 5.0), (2.7, 5.7), (3.2, 3.4)}, 1: {(0.9, 1.7)}, 2: {(0.4, 1.7)},
                     6: {(7.5, 10.5), (7.5, 12.0)}, 7: {(7.5, 10.5)}}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")


def models(kdw):
    kdw.kdwGetModelInfoTable.restype = ctypes.POINTER(ModelInfo)
    kdw.kdwGetModelInfoTable.argtypes = []
    table = kdw.kdwGetModelInfoTable()
    check(ctypes.addressof(table.contents) == ctypes.addressof(ModelInfo.in_dll(kdw, "gModels")),
          "kdwGetModelInfoTable is gModels")
    rows, i = [], 0
    while table[i].modelName is not None and i < 10000:
        rows.append(table[i])
        i += 1
    end = table[i]
    check(len(rows) == 555, f"555 rows, not {len(rows)}")
    check(all(getattr(end, f) in (0, None) for f, _ in ModelInfo._fields_), "the terminating row is all zero")
    first = rows[0]
    check([getattr(first, f) for f, _ in ModelInfo._fields_[:10]] == [2, 11, 1, 10, 4, 1, 0, 1, 0, 0] and
          (first.bandLow, first.bandHigh) == (0.9, 1.7), "the first row")
    for flag, count in (("lowCost", 136), ("automation", 72), ("filterWheel", 120), ("variant", 235)):
        check(sum(getattr(r, flag) for r in rows) == count, f"{count} rows with {flag}")
        check(all(getattr(r, flag) in (0, 1) for r in rows), f"{flag} is 0 or 1")
    keys = [(r.cameraType, r.subtype, r.pleoraBoardType) for r in rows]
    check(len(set(keys)) == len(keys), "type, subtype and Pleora board type name one row")
    check(all(r.pleoraBoardType <= 2 for r in rows), "Pleora board types 0 to 2")
    check(all(r.cameraType in CAMERA_TYPES_OF_BOARD.get(r.boardType, ()) for r in rows), "camera types of the boards")
    check(all((r.bandLow, r.bandHigh) in BANDS_OF_DETECTOR.get(r.detectorType, ()) for r in rows),
          "bands of the detectors")
    check(all(r.subtypeName and r.partNumber for r in rows), "every model row has its names")
    check({r.subtype for r in rows} >= {0, 108} and max(r.subtype for r in rows) == 108, "subtypes 0 to 108")
    check({r.cameraType for r in rows} == {3, 4, 7, 9, 10, 11, 12, 13, 14, 16, 17, 20}, "the twelve camera types")
    split = [(r.bandLow, r.bandHigh) for r in rows if (r.cameraType, r.subtype) == (11, 14)]
    check(split == [(2.7, 5.7), (3.0, 5.0), (3.0, 5.0)], "type 11 subtype 14")
    boards = {}
    for r in rows:
        boards.setdefault((r.cameraType, r.subtype), set()).add(r.boardType)
    for pair, board in [((3, s), 1) for s in range(16, 22)] + [((4, s), 1) for s in (2, 3, 4, 5, 6, 7, 9, 10, 11, 12,
                                                                                      13, 14)] + [((4, 8), 0)]:
        check(boards.get(pair) == {board}, f"{pair} on board type {board}")
    check(any(r.cameraType == 16 and r.lowCost for r in rows), "a low-cost row of camera type 16")
    return rows


def enumerations(kdw, path):
    with open(path, encoding="utf-8") as table:
        lines = [line.rstrip("\n").split("\t") for line in table if line.strip() and not line.startswith("#")]
    check(len(lines) == 31, "31 enumerations")
    for fields in lines:
        stem, comparison, texts = fields[0], fields[1], fields[2:]
        text_of, value_of = getattr(kdw, f"kdw{stem}Text"), getattr(kdw, f"kdw{stem}Enum")
        text_of.restype, text_of.argtypes = ctypes.c_char_p, [ctypes.c_int32]
        value_of.restype, value_of.argtypes = ctypes.c_int32, [ctypes.c_char_p]
        for value, text in enumerate(texts):
            check(text_of(value) == (text.encode() if text else None), f"kdw{stem}Text({value})")
            if text:
                check(value_of(text.encode()) == value, f"kdw{stem}Enum({text!r})")
                expected = value if comparison == "any case" else -1
                if text.swapcase() != text:
                    check(value_of(text.swapcase().encode()) == expected, f"kdw{stem}Enum({text.swapcase()!r})")
        for value in (len(texts), -1):
            check(text_of(value) is None, f"kdw{stem}Text({value})")
        check(value_of(None) == -1, f"kdw{stem}Enum(NULL)")


def names(kdw, rows):
    buffer = ctypes.create_string_buffer(64)
    for name in ("kdwGetCameraTypeName", "kdwGetDetectorTypeName", "kdwGetReadoutName", "kdwGetVariantName",
                 "kdwGetPleoraBoardTypeName"):
        getattr(kdw, name).restype = ctypes.c_uint32
        getattr(kdw, name).argtypes = [ctypes.c_uint8, ctypes.c_char_p, ctypes.c_int32]
    kdw.kdwGetCameraSubtypeName.restype = ctypes.c_uint32
    kdw.kdwGetCameraSubtypeName.argtypes = [ctypes.c_uint8, ctypes.c_uint8, ctypes.c_char_p, ctypes.c_int32]

    def name(function, *codes, size=64):
        ctypes.memset(buffer, ord("#"), 64)
        result = function(*codes, buffer, size)
        return result, buffer.value if result == 0 else buffer.raw

    cases = [
        (kdw.kdwGetDetectorTypeName, (0,), 6, b"InSb"), (kdw.kdwGetDetectorTypeName, (0,), 5, None),
        (kdw.kdwGetDetectorTypeName, (8,), 64, b"Unk(8)"), (kdw.kdwGetReadoutName, (6,), 64, b"Unk(6)"),
        (kdw.kdwGetReadoutName, (21,), 64, b"Unk(21)"), (kdw.kdwGetReadoutName, (10,), 64, b"7536 4CH"),
        (kdw.kdwGetVariantName, (0,), 11, None), (kdw.kdwGetVariantName, (0,), 12, b"CameraLink"),
        (kdw.kdwGetPleoraBoardTypeName, (2,), 9, None), (kdw.kdwGetPleoraBoardTypeName, (2,), 10, b"NTx-GigE"),
        (kdw.kdwGetCameraTypeName, (14,), 64, b"Family 14 (KDW2)"), (kdw.kdwGetCameraTypeName, (5,), 64, b"Unk(5)"),
        (kdw.kdwGetCameraSubtypeName, (5, 3), 64, b"Unk(3)"),
    ]
    for function, codes, size, expected in cases:
        result, text = name(function, *codes, size=size)
        what = f"{function.__name__}{codes} with {size} bytes"
        if expected is None:
            check(result == FAILED and text == b"#" * 64, f"{what} fails with the buffer untouched")
        else:
            check(result == 0 and text == expected, f"{what}: {text!r}")
    # Every camera type of the table has a family name, and every pair the name of its first row.
    firsts = {}
    for r in rows:
        firsts.setdefault((r.cameraType, r.subtype), r.subtypeName)
    for camera_type in {r.cameraType for r in rows}:
        result, text = name(kdw.kdwGetCameraTypeName, camera_type)
        check(result == 0 and not text.startswith(b"Unk("), f"family name of camera type {camera_type}")
    for (camera_type, subtype), expected in firsts.items():
        check(name(kdw.kdwGetCameraSubtypeName, camera_type, subtype) == (0, expected),
              f"subtype name of {camera_type}/{subtype}")


def main(argv):
    kdw = ctypes.CDLL(argv[1])
    check(ctypes.sizeof(ModelInfo) == 56, "56 bytes per row")
    rows = models(kdw)
    enumerations(kdw, argv[2])
    names(kdw, rows)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
