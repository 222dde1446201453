#!/usr/bin/env python3
"""Writes the placeholder model table, models.csv, and the camera-type family names, families.csv.

    make_models.py [output folder]

The rows are made up: they carry neutral names and hold exactly the relations that the code and the
camera plug-ins rely on (see docs/formats/kdw-model-table.md), so that the look-ups can be built and
tested before the product's own rows arrive. The product's data replaces the two CSV files; this
script is not run again then. Each relation is checked before anything is written.
"""
import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

INSB, INGAAS, VISGAAS, T2SLS, EPIALLOY = 0, 1, 2, 6, 7

# Detector type -> the bands its rows may have, micrometres.
BANDS = {
    INSB: [("3.0", "5.0"), ("2.7", "5.7"), ("3.2", "3.4")],
    INGAAS: [("0.9", "1.7")],
    VISGAAS: [("0.4", "1.7")],
    T2SLS: [("7.5", "10.5"), ("7.5", "12.0")],
    EPIALLOY: [("7.5", "10.5")],
}

# Board type -> the camera types it carries.
BOARD_TYPES = {0: {3, 4, 7}, 1: {3, 4, 13, 14}, 2: {11, 12}, 3: {9, 10, 13}, 4: {16, 17, 20}}

# Readout types that have a name.
READOUTS = [3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20]

FAMILIES = {3: "Family 3", 4: "Family 4", 7: "Family 7", 9: "Family 9", 10: "Family 10", 11: "Family 11",
            12: "Family 12", 13: "Family 13", 14: "Family 14 (KDW2)", 16: "Family 16 (Mollox)",
            17: "Family 17 (Mollox)", 20: "Family 20 (Mollox)"}

ROWS, LOW_COST, AUTOMATION, FILTER_WHEEL, COAXPRESS = 555, 136, 72, 120, 235
FIRST = (11, 4, 1)  # camera type, subtype, Pleora board type of the first row
SPLIT = (11, 14)    # the pair whose first row has another band than its later rows

FIELDS = ["boardType", "cameraType", "detectorType", "readoutType", "subtype", "pleoraBoardType", "variant",
          "lowCost", "automation", "filterWheel", "modelName", "subtypeName", "partNumber", "bandLow",
          "bandHigh"]


def board_of(camera_type, subtype):
    """The board type of a (camera type, subtype) pair; types 3, 4 and 13 span two boards."""
    if camera_type == 3:
        return 1 if 16 <= subtype <= 21 else 0
    if camera_type == 4:
        return 1 if 2 <= subtype <= 14 and subtype != 8 else 0
    if camera_type == 13:
        return 1 if subtype < 10 else 3
    return {7: 0, 14: 1, 11: 2, 12: 2, 9: 3, 10: 3, 16: 4, 17: 4, 20: 4}[camera_type]


def detector_of(camera_type, subtype):
    if (camera_type, subtype) == SPLIT:
        return INSB
    if camera_type in (3, 4, 7, 14):
        return INSB
    if camera_type == 13:
        return (INSB, T2SLS)[subtype % 2]
    if camera_type in (9, 10):
        return (T2SLS, EPIALLOY)[subtype % 2]
    if camera_type == 11:
        return VISGAAS if subtype % 5 == 3 else INGAAS
    if camera_type == 12:
        return (VISGAAS, INGAAS)[subtype % 2]
    return (INSB, INGAAS, T2SLS, EPIALLOY)[subtype % 4]


def pairs():
    subtypes = {3: range(0, 22), 4: range(0, 21), 7: range(0, 15), 9: range(0, 15), 10: range(0, 15),
                11: range(0, 25), 12: range(0, 20), 13: range(0, 20), 14: range(0, 15), 16: range(0, 20),
                17: range(90, 109), 20: range(0, 15)}
    return [(t, s) for t, run in subtypes.items() for s in run]


def pleora_sets(all_pairs):
    """1 to 3 Pleora board types per pair, 555 rows in all; the first and the split pair have 3."""
    counts = [3] * len(all_pairs)
    surplus = 3 * len(all_pairs) - ROWS
    for i, pair in enumerate(all_pairs):
        if surplus == 0:
            break
        if i % 4 == 1 and pair not in (SPLIT, FIRST[:2]):
            take = min(2, surplus)
            counts[i] -= take
            surplus -= take
    assert surplus == 0
    sets = []
    for i, count in enumerate(counts):
        start = i % 3 if count < 3 else 0
        sets.append(sorted((start + k) % 3 for k in range(count)))
    return sets


def flag(index, count, offset):
    """Exactly count of the 555 row indices are chosen: 11 is prime to 555, so the mapping is a permutation."""
    return 1 if (index * 11 + offset) % ROWS < count else 0


def make_rows():
    all_pairs = pairs()
    keys = [(t, s, p) for (t, s), ps in zip(all_pairs, pleora_sets(all_pairs)) for p in ps]
    keys.remove(FIRST)
    keys.insert(0, FIRST)
    rows, seen_split = [], 0
    for index, (t, s, p) in enumerate(keys):
        detector = detector_of(t, s)
        if (t, s) == SPLIT:
            band = ("2.7", "5.7") if seen_split == 0 else ("3.0", "5.0")
            seen_split += 1
        else:
            choices = BANDS[detector]
            band = choices[s % len(choices)]
        readout = 10 if (t, s) == FIRST[:2] else READOUTS[(t + s) % len(READOUTS)]
        rows.append({
            "boardType": board_of(t, s), "cameraType": t, "detectorType": detector, "readoutType": readout,
            "subtype": s, "pleoraBoardType": p,
            "variant": flag(index, COAXPRESS, ROWS - COAXPRESS),
            "lowCost": flag(index, LOW_COST, 0),
            "automation": flag(index, AUTOMATION, ROWS - AUTOMATION),
            "filterWheel": flag(index, FILTER_WHEEL, ROWS - FILTER_WHEEL),
            "modelName": f"Model {t}-{s:03d}-{p}", "subtypeName": f"Subtype {s}",
            "partNumber": f"P-{t}-{s:03d}-{p}", "bandLow": band[0], "bandHigh": band[1]})
    return rows


def check(rows):
    assert len(rows) == ROWS
    assert sum(r["lowCost"] for r in rows) == LOW_COST
    assert sum(r["automation"] for r in rows) == AUTOMATION
    assert sum(r["filterWheel"] for r in rows) == FILTER_WHEEL
    assert sum(r["variant"] for r in rows) == COAXPRESS
    first = rows[0]
    assert [first[f] for f in FIELDS[:10]] == [2, 11, 1, 10, 4, 1, 0, 1, 0, 0]
    assert (first["bandLow"], first["bandHigh"]) == ("0.9", "1.7")
    for r in rows:
        assert r["cameraType"] in BOARD_TYPES[r["boardType"]]
        assert (r["bandLow"], r["bandHigh"]) in BANDS[r["detectorType"]]
        assert r["readoutType"] in READOUTS
    keys = [(r["cameraType"], r["subtype"], r["pleoraBoardType"]) for r in rows]
    assert len(set(keys)) == len(keys)
    subtypes = {r["subtype"] for r in rows}
    assert min(subtypes) == 0 and max(subtypes) == 108
    assert {r["cameraType"] for r in rows} == set(FAMILIES)
    split = [r for r in rows if (r["cameraType"], r["subtype"]) == SPLIT]
    assert [(r["bandLow"], r["bandHigh"]) for r in split] == [("2.7", "5.7"), ("3.0", "5.0"), ("3.0", "5.0")]
    board = {(r["cameraType"], r["subtype"]): r["boardType"] for r in rows}
    assert all(board[(3, s)] == 1 for s in range(16, 22))
    assert all(board[(4, s)] == 1 for s in (2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14))
    assert board[(4, 8)] == 0
    assert any(r["cameraType"] == 16 and r["lowCost"] for r in rows)


def main(argv):
    folder = argv[1] if len(argv) > 1 else HERE
    rows = make_rows()
    check(rows)
    with open(os.path.join(folder, "models.csv"), "w", newline="", encoding="utf-8") as out:
        writer = csv.DictWriter(out, fieldnames=FIELDS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)
    with open(os.path.join(folder, "families.csv"), "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(["cameraType", "familyName"])
        writer.writerows(sorted(FAMILIES.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
