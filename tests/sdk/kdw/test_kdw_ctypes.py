#!/usr/bin/env python3
"""libkdwSDK through Python's ctypes, a C caller independent of the suite's own code: NULL and
unknown handles, the error texts, kdwCreateResTree over a database tree that resOpenDB opens, and
resGetEnum/resSetEnum over that tree with conversion functions written in Python.

    test_kdw_ctypes.py <libkdwSDK.so> <libResTree.so>
"""
import ctypes
import os
import sys
import tempfile

FAILED = 0xFFFFFFFF
PATH_NOT_FOUND = 160
NOT_SUPPORTED = 2
FAILED_INT = -1
ENTRY, BOOL, ASCII = 5, 1, 4
MODES = [b"Free Run", b"Triggered Free Run", b"Triggered Sequence"]


class Attributes(ctypes.Structure):
    _fields_ = [("type", ctypes.c_uint8), ("readable", ctypes.c_bool), ("writable", ctypes.c_bool),
                ("hintHex", ctypes.c_bool)]


class ValueUnion(ctypes.Union):
    _fields_ = [("boolValue", ctypes.c_bool), ("int32Value", ctypes.c_int32), ("doubleValue", ctypes.c_double),
                ("asciiValue", ctypes.c_char_p)]


class Value(ctypes.Structure):
    _fields_ = [("type", ctypes.c_uint8), ("value", ValueUnion), ("size", ctypes.c_uint32)]


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")


def check_enums(kdw, res, tree):
    vp = ctypes.c_void_p
    to_value = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_char_p)
    to_text = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_int)
    texts = [ctypes.c_char_p(m) for m in MODES]  # alive while the library reads them
    enum = to_value(lambda text: MODES.index(text) if text in MODES else -1)
    text = to_text(lambda value: ctypes.cast(texts[value], vp).value if 0 <= value < len(texts) else None)
    kdw.resGetEnum.restype = ctypes.c_int
    kdw.resGetEnum.argtypes = [vp, ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint8), to_value]
    kdw.resSetEnum.restype = ctypes.c_int
    kdw.resSetEnum.argtypes = [vp, ctypes.c_char_p, ctypes.c_int, to_text]
    entry = Attributes(ENTRY, True, False, False)
    ascii = Attributes(ASCII, True, True, False)
    mode = Value(ASCII, ValueUnion(asciiValue=b"Triggered Sequence"), 19)
    check(res.resAddResource(tree, b".system.trigger", ctypes.byref(entry), None, None) == 0, "add .system.trigger")
    check(res.resAddResource(tree, b".system.trigger.mode", ctypes.byref(ascii), None, ctypes.byref(mode)) == 0,
          "add .system.trigger.mode")
    out = ctypes.c_uint8(9)
    check(kdw.resGetEnum(tree, b".system.trigger.mode", ctypes.byref(out), enum) == 0 and out.value == 2,
          "resGetEnum reads the text's value")
    check(kdw.resSetEnum(tree, b".system.trigger.mode", 1, text) == 0, "resSetEnum writes the value's text")
    check(kdw.resGetEnum(tree, b".system.trigger.mode", ctypes.byref(out), enum) == 0 and out.value == 1,
          "the written text reads back")
    check(kdw.resSetEnum(tree, b".system.trigger.mode", 7, text) == FAILED_INT, "a value without text: -1")
    check(kdw.resGetEnum(tree, b".system.trigger.mode", ctypes.byref(out), enum) == 0 and out.value == 1,
          "nothing was written")
    out.value = 9
    check(kdw.resGetEnum(tree, b".system.ready", ctypes.byref(out), enum) == 168 and out.value == 9,
          "a node that is not text: the tree's code, output untouched")
    check(kdw.resGetEnum(tree, b".system.none", ctypes.byref(out), enum) == PATH_NOT_FOUND, "a missing node")


def main(argv):
    kdw = ctypes.CDLL(argv[1])
    res = ctypes.CDLL(argv[2])
    u32, vp = ctypes.c_uint32, ctypes.c_void_p
    for name in ("kdwTestConnection", "kdwDestroy"):
        getattr(kdw, name).restype, getattr(kdw, name).argtypes = u32, [vp]
    kdw.kdwErrorToString.restype, kdw.kdwErrorToString.argtypes = ctypes.c_char_p, [ctypes.c_int32]
    kdw.kdwGetWindow.restype = u32
    kdw.kdwGetWindow.argtypes = [vp, ctypes.c_uint8] + [ctypes.POINTER(ctypes.c_uint16)] * 4
    kdw.kdwMfgGetClockPhaseShift.restype = u32
    kdw.kdwMfgGetClockPhaseShift.argtypes = [vp, ctypes.POINTER(ctypes.c_uint32)]
    kdw.kdwCreateResTree.restype, kdw.kdwCreateResTree.argtypes = u32, [ctypes.POINTER(vp), vp]
    kdw.kdwCreateResTreeEx.restype, kdw.kdwCreateResTreeEx.argtypes = u32, [ctypes.POINTER(vp), vp, u32]
    kdw.kdwFromResTree.restype, kdw.kdwFromResTree.argtypes = vp, [vp]
    kdw.kdwGetResTree.restype, kdw.kdwGetResTree.argtypes = vp, [vp]
    res.resOpenDB.restype, res.resOpenDB.argtypes = ctypes.c_int, [ctypes.POINTER(vp), ctypes.c_char_p]
    res.resDestroy.restype, res.resDestroy.argtypes = ctypes.c_int, [vp]
    res.resAddResource.restype = ctypes.c_int
    res.resAddResource.argtypes = [vp, ctypes.c_char_p, ctypes.POINTER(Attributes), vp, ctypes.POINTER(Value)]

    check(kdw.kdwErrorToString(-1) == b"reserrFailed", "kdwErrorToString(-1)")
    check(kdw.kdwErrorToString(3) == b"reserrUnknown", "kdwErrorToString(3)")
    check(kdw.kdwErrorToString(0) == b"reserrOk", "kdwErrorToString(0)")
    words = [ctypes.c_uint16(7) for _ in range(4)]
    check(kdw.kdwGetWindow(None, 0, *[ctypes.byref(w) for w in words]) == FAILED, "kdwGetWindow(NULL)")
    check(all(w.value == 7 for w in words), "a refused call writes nothing")
    check(kdw.kdwTestConnection(None) == FAILED, "kdwTestConnection(NULL)")
    check(kdw.kdwTestConnection(0x12345) == FAILED, "kdwTestConnection(unknown)")
    check(kdw.kdwDestroy(None) == 0, "kdwDestroy(NULL)")

    with tempfile.TemporaryDirectory(prefix="kdw-ctypes") as folder:
        tree = vp()
        check(res.resOpenDB(ctypes.byref(tree), os.path.join(folder, "camera.resdb").encode()) == 0, "resOpenDB")
        entry = Attributes(ENTRY, True, False, False)
        flag = Attributes(BOOL, True, True, False)
        ready = Value(BOOL, ValueUnion(boolValue=True), 1)
        check(res.resAddResource(tree, b".system", ctypes.byref(entry), None, None) == 0, "add .system")
        check(res.resAddResource(tree, b".system.ready", ctypes.byref(flag), None, ctypes.byref(ready)) == 0,
              "add .system.ready")
        out = vp(1)
        check(kdw.kdwCreateResTree(ctypes.byref(out), tree) == PATH_NOT_FOUND, "no detector constants")
        check(out.value is None, "refused: out is NULL")
        check(kdw.kdwCreateResTreeEx(ctypes.byref(out), tree, 1) == 0, "flag bit 0 tolerates them")
        handle = out.value
        check(handle is not None, "a handle")
        check(kdw.kdwGetResTree(handle) == tree.value, "kdwGetResTree")
        check(kdw.kdwFromResTree(tree) == handle, "kdwFromResTree")
        shift = ctypes.c_uint32(7)
        check(kdw.kdwMfgGetClockPhaseShift(handle, ctypes.byref(shift)) == PATH_NOT_FOUND and shift.value == 7,
              "a camera without the node: the tree's code, nothing delivered")
        words = [ctypes.c_uint16(7) for _ in range(4)]
        check(kdw.kdwGetWindow(handle, 0, *[ctypes.byref(w) for w in words]) == PATH_NOT_FOUND,
              "a camera without window nodes: the tree's code")
        check(all(w.value == 7 for w in words), "a failed read delivers nothing")
        check(kdw.kdwTestConnection(handle) == 0, "kdwTestConnection verifies the root")
        check_enums(kdw, res, tree)
        check(kdw.kdwDestroy(handle) == 0, "kdwDestroy")
        check(kdw.kdwTestConnection(handle) == FAILED, "a destroyed handle")
        check(kdw.kdwFromResTree(tree) is None, "no handle left over the tree")
        check(res.resDestroy(tree) == 0, "the tree is still the caller's to close")
    print("ok" if not failures else f"{len(failures)} check(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
