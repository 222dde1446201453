#!/usr/bin/env python3
"""The handle-free functions of libkdwSDK through Python's ctypes, a C caller independent of the
suite's own code: the name rules against the rules written anew here, over every one-byte and
two-byte text and a table of longer ones; the calibration-tag rule; the filter-name table by id
(rows 27 to 62 by their rule); kdwSetNUCPreset above 3 without a handle.

    test_kdw_names.py <libkdwSDK.so>
"""
import ctypes
import itertools
import sys

FAILED = 0xFFFFFFFF
FILE_REFUSED = set(b'/\\:*?"<>|')
PATH_REFUSED = set(b':*?"<>|')

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")


def file_name_rule(text):
    return 0 if text and text[0] != 0x20 and not FILE_REFUSED & set(text) else FAILED


def file_path_rule(text):
    return 0 if text and set(text) != {0x20} and not PATH_REFUSED & set(text) else FAILED


def main(argv):
    sdk = ctypes.CDLL(argv[1])
    for name in ("kdwIsValidFileName", "kdwIsValidStateName", "kdwIsValidFilePath"):
        getattr(sdk, name).argtypes = [ctypes.c_char_p]
        getattr(sdk, name).restype = ctypes.c_uint32
    sdk.kdwIsValidCalTag.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_bool)]
    sdk.kdwIsValidCalTag.restype = ctypes.c_uint32
    sdk.kdwGetFilterName.argtypes = [ctypes.c_uint8]
    sdk.kdwGetFilterName.restype = ctypes.c_char_p
    sdk.kdwSetNUCPreset.argtypes = [ctypes.c_void_p, ctypes.c_uint8]
    sdk.kdwSetNUCPreset.restype = ctypes.c_uint32

    singles = [bytes([b]) for b in range(1, 256)]
    pairs = [bytes(p) for p in itertools.product([0x20, 0x09, ord("a"), ord("."), ord("/"), ord("\\"), ord(":"),
                                                  ord("|"), 0xFF], repeat=2)]
    longer = [b"", b"   ", b"name  ", b" a/b", b"/a\\b/c", b"a" * 1000, b" " * 1000 + b"x", b"state.rsc",
              b"a<b", b"a>b", b'a"b', b"a?b", b"a*b"]
    for text in singles + pairs + longer:
        expected_name, expected_path = file_name_rule(text), file_path_rule(text)
        check(sdk.kdwIsValidFileName(text) == expected_name, f"file name {text!r}")
        check(sdk.kdwIsValidStateName(text) == expected_name, f"state name {text!r}")
        check(sdk.kdwIsValidFilePath(text) == expected_path, f"file path {text!r}")
        valid = ctypes.c_bool(expected_name != 0)
        check(sdk.kdwIsValidCalTag(text, ctypes.byref(valid)) == 0 and valid.value == (expected_name == 0),
              f"calibration tag {text!r}")
    check(sdk.kdwIsValidFileName(None) == FAILED, "file name NULL")
    check(sdk.kdwIsValidFilePath(None) == FAILED, "file path NULL")

    named = {0: b" 0. Reserved", 5: b" 5. ND 0.6", 12: b"12. FLAME 3900nm, 200nm",
             13: b"13. FLAME 3900nm, 200nm", 26: b"26. ND 0", 63: b"Empty"}
    for filter_id in range(256):
        text = sdk.kdwGetFilterName(filter_id)
        if filter_id in named:
            expected = named[filter_id]
        elif 27 <= filter_id <= 62:
            expected = b"%02d. Reserved" % filter_id
        elif filter_id > 63:
            expected = b"I AM ERROR"
        else:
            expected = None  # a named row not listed here: a two-digit id, a point and a blank first
            check(text[:4] == (b"%2d. " % filter_id), f"filter {filter_id} {text!r}")
        if expected is not None:
            check(text == expected, f"filter {filter_id} {text!r}")

    for preset in (4, 5, 255):
        check(sdk.kdwSetNUCPreset(None, preset) == 2, f"NUC preset {preset} without a handle")
    check(sdk.kdwSetNUCPreset(None, 0) == FAILED, "NUC preset 0 without a handle")

    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
