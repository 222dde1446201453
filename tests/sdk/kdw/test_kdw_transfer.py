#!/usr/bin/env python3
"""The transfers and the list accessors through Python's ctypes, a C caller independent of the
suite's code: a download and an upload with a CFUNCTYPE callback and a context object, then a walk
over a directory listing and the camera's extra information, each text released with tyxFree.

    test_kdw_transfer.py <libkdwSDK.so> <libtyx.so> <transfer module .so>
"""
import ctypes
import os
import sys
import tempfile

FAILED = 0xFFFFFFFF
BLOCK = 64 * 1024
SIZE = 5 * BLOCK + 17
EPOCH_1970 = 116444736000000000

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")


def expected_big():
    return bytes((i * 31 + i // 997) & 0xFF for i in range(SIZE))


def main(argv):
    kdw = ctypes.CDLL(argv[1])
    tyx = ctypes.CDLL(argv[2])
    module = ctypes.CDLL(argv[3])

    Callback = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.py_object)
    transfer = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, Callback, ctypes.py_object]
    for name in ("kdwDownloadFileStdC", "kdwUploadFileStdC"):
        getattr(kdw, name).argtypes = transfer
        getattr(kdw, name).restype = ctypes.c_uint32
    module.kdwTestTransferCamera.argtypes = [ctypes.c_uint]
    module.kdwTestTransferCamera.restype = ctypes.c_void_p
    kdw.kdwDestroy.argtypes = [ctypes.c_void_p]
    for name in ("kdwDirEntryArray_Alloc", "kdwInfoEntryArray_Alloc"):
        getattr(kdw, name).restype = ctypes.c_void_p
    for name in ("kdwDirEntryArray_Free", "kdwInfoEntryArray_Free", "kdwDirEntryArray_size",
                 "kdwInfoEntryArray_size"):
        getattr(kdw, name).argtypes = [ctypes.c_void_p]
    kdw.kdwDirEntryArray_size.restype = ctypes.c_uint32
    kdw.kdwInfoEntryArray_size.restype = ctypes.c_uint32
    at = [ctypes.c_void_p, ctypes.c_uint]
    for name, result in (("kdwDirEntryArray_fnameAt", ctypes.c_void_p), ("kdwDirEntryArray_attribAt", ctypes.c_uint8),
                         ("kdwDirEntryArray_sizeAt", ctypes.c_uint32),
                         ("kdwDirEntryArray_timeLastModifiedAt", ctypes.c_uint64),
                         ("kdwInfoEntryArray_nameAt", ctypes.c_void_p), ("kdwInfoEntryArray_valueAt", ctypes.c_void_p)):
        getattr(kdw, name).argtypes = at
        getattr(kdw, name).restype = result
    kdw.kdwListDir.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
    kdw.kdwListDir.restype = ctypes.c_uint32
    kdw.kdwGetCameraExtraInfo.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    kdw.kdwGetCameraExtraInfo.restype = ctypes.c_uint32
    tyx.tyxFree.argtypes = [ctypes.c_void_p]

    def text(pointer):
        value = ctypes.string_at(pointer).decode()
        tyx.tyxFree(pointer)
        return value

    handle = module.kdwTestTransferCamera(SIZE)
    check(handle, "the module registers a camera")

    class Context:
        def __init__(self):
            self.calls = []

    def report(done, total, context):
        context.calls.append((done, total, id(context)))
        return 0

    callback = Callback(report)
    with tempfile.TemporaryDirectory() as folder:
        local = os.path.join(folder, "big.bin").encode()
        context = Context()
        check(kdw.kdwDownloadFileStdC(handle, b"/data/big.bin", local, callback, context) == 0, "download answers 0")
        with open(local, "rb") as f:
            check(f.read() == expected_big(), "the local file holds the camera file")
        done = [c[0] for c in context.calls]
        check(len(context.calls) == 6, f"one report per block: {len(context.calls)}")
        check(all(c[2] == id(context) for c in context.calls), "the same context on every call")
        check(done == sorted(set(done)) and done[-1] == SIZE, "done rises to total")
        check(all(c[1] == SIZE for c in context.calls), "total is the file's size")

        context = Context()
        check(kdw.kdwUploadFileStdC(handle, b"/data/copy.bin", local, callback, context) == 0, "upload answers 0")
        check(context.calls and context.calls[-1][:2] == (SIZE, SIZE), "upload reports to total")

        missing = os.path.join(folder, "never.bin").encode()
        check(kdw.kdwDownloadFileStdC(None, b"/data/big.bin", missing, callback, Context()) == FAILED,
              "an unregistered handle answers 0xFFFFFFFF")
        check(not os.path.exists(missing), "and creates no local file")
        check(kdw.kdwDownloadFileStdC(handle, b"/data/small.txt", local, Callback(), None) == 0,
              "a NULL callback transfers")
        with open(local, "rb") as f:
            check(f.read() == b"small", "a shorter download leaves no old bytes")

    entries = kdw.kdwDirEntryArray_Alloc()
    check(kdw.kdwDirEntryArray_size(entries) == 0, "a new listing is empty")
    check(kdw.kdwListDir(handle, b"/data/", entries) == 0, "listing answers 0")
    listing = [(text(kdw.kdwDirEntryArray_fnameAt(entries, i)), kdw.kdwDirEntryArray_sizeAt(entries, i),
                kdw.kdwDirEntryArray_timeLastModifiedAt(entries, i))
               for i in range(kdw.kdwDirEntryArray_size(entries))]
    check(listing == [("big.bin", SIZE, EPOCH_1970), ("copy.bin", SIZE, EPOCH_1970), ("small.txt", 5, EPOCH_1970)],
          f"the listing: {listing}")
    check(text(kdw.kdwDirEntryArray_fnameAt(entries, 3)) == "", "past the end: an empty text")
    kdw.kdwDirEntryArray_Free(entries)
    kdw.kdwDirEntryArray_Free(None)

    info = kdw.kdwInfoEntryArray_Alloc()
    check(kdw.kdwGetCameraExtraInfo(handle, info) == 0, "extra information answers 0")
    pairs = [(text(kdw.kdwInfoEntryArray_nameAt(info, i)), text(kdw.kdwInfoEntryArray_valueAt(info, i)))
             for i in range(kdw.kdwInfoEntryArray_size(info))]
    check(pairs == [("FPGA", "3.1"), ("Checksum", "0xC0FFEE")], f"the information: {pairs}")
    kdw.kdwInfoEntryArray_Free(info)
    kdw.kdwInfoEntryArray_Free(None)

    kdw.kdwDestroy(handle)
    print("ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
