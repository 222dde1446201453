#!/usr/bin/env python3
"""The image-line header decoders of libkdwSDK against an independent encoder and decoder: raw
headers are built from chosen field values by the byte table of the header (little-endian words,
word n at byte 2n, the IRIG microseconds with their high half first), the expected fields are
computed in numpy's float32 and float64, and the records are declared anew in ctypes (packed for
the header and the IRIG time, natural for the trailers and the movie record). Sizes and offsets
are checked from outside, then every decoder runs on the fixtures; floats are compared as bits.

    test_kdw_header.py <libkdwSDK.so>
"""
import ctypes
import random
import struct
import sys

import numpy as np

f32 = np.float32
u8, u16, u32, i32 = ctypes.c_uint8, ctypes.c_uint16, ctypes.c_uint32, ctypes.c_int32
cf, cd = ctypes.c_float, ctypes.c_double


class IRIG(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("day", u16), ("hour", u8), ("minute", u8), ("second", u8), ("millisecond", u16),
                ("microsecond", u16)]


HEADER_FIELDS = [
    ("headerId", u8), ("clockFrequency", u32), ("irigTime", IRIG), ("irigLocked", u8), ("activePreset", u8),
    ("trigger", u8), ("recordStart", u8), ("videoNucOn", u8), ("gigeNucOn", u8), ("cameraLinkNucOn", u8),
    ("statusBit5", u8), ("flagInFov", u8), ("frontPanelTemp", cf), ("airGapTemp", cf), ("internalTemp", cf),
    ("fpaTemp", cf), ("frameCounter", u32), ("integrationTime", cd), ("word14Value", cf), ("filterId", u16),
    ("words17To22", u16 * 6), ("saturatedPixels", u32), ("saturatedFlag", u8), ("frameRate", cd),
    ("digitalGain", cf), ("digitalOffset", cf), ("detectorType", u8), ("readoutType", u8), ("cameraType", u8),
    ("cameraSubtype", u8), ("analogOffset", cf), ("mainBoardTemp", cf), ("powerBoardTemp", cf),
    ("digitizerBoardTemp", cf), ("auxTemp", cf), ("analogIn1", cf), ("analogIn2", cf), ("analogIn3", cf),
    ("lockinPhase", u32), ("lockinPeriod", u32), ("lockinValue", u16), ("digitalIn", u8), ("digitalOut", u8),
    ("adResolution", u16), ("word46", u16), ("word47", u16), ("byte122", u8), ("bit0Of123", u8),
    ("word62Value", cf),
]


class Header(ctypes.Structure):
    _pack_ = 1
    _fields_ = HEADER_FIELDS


class Drosk(ctypes.Structure):
    _fields_ = [("kind", u16), ("value", cf), ("count1", i32), ("count2", i32), ("values", cf * 4),
                ("value2", cf), ("extra", u16), ("extraByte", u8)]


class Morlaq(ctypes.Structure):
    _fields_ = [("kind", u8), ("value", u16), ("temperature", cf)]


class MovieInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char * 65), ("number", u32), ("width", u16), ("height", u16),
                ("numFrames", u32), ("startTime", IRIG), ("endTime", IRIG)]


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")


def check_layouts():
    check(ctypes.sizeof(IRIG) == 9, "IRIG is 9 bytes")
    check(ctypes.sizeof(Header) == 150, f"header is 150 bytes, not {ctypes.sizeof(Header)}")
    check(ctypes.sizeof(Drosk) == 40 and ctypes.alignment(Drosk) == 4, "Drosk record: 40 bytes, aligned to 4")
    check(ctypes.sizeof(Morlaq) == 8 and ctypes.alignment(Morlaq) == 4, "Morlaq record: 8 bytes, aligned to 4")
    check(ctypes.sizeof(MovieInfo) == 100 and ctypes.alignment(MovieInfo) == 4, "movie record: 100 bytes, aligned 4")
    offsets = {"number": 68, "width": 72, "height": 74, "numFrames": 76, "startTime": 80, "endTime": 89}
    for name, offset in offsets.items():
        check(getattr(MovieInfo, name).offset == offset, f"movie record {name} at {offset}")
    expected = 0
    for name, kind in HEADER_FIELDS:
        check(getattr(Header, name).offset == expected, f"header {name} at {expected}")
        expected += ctypes.sizeof(kind)


# --- The independent encoder: field values to the 126 raw bytes ---------------------------------

def encode(v):
    raw = bytearray(126)

    def word(n, value):
        struct.pack_into("<H", raw, 2 * n, value & 0xFFFF)

    def dword(offset, value):
        struct.pack_into("<I", raw, offset, value & 0xFFFFFFFF)

    raw[0] = v["id"]
    raw[1] = v["selector"]
    hour = v["hour"]
    word(1, (v["locked"] << 15) | (v["unused"] << 11) | (v["day"] << 2) | (hour >> 4))
    word(2, ((hour & 0xF) << 12) | (v["minute"] << 6) | v["second"])
    word(3, v["usecOfSecond"] >> 16)
    word(4, v["usecOfSecond"])
    word(5, v["status"])
    for n in (6, 7, 8, 9, 32, 33, 34, 35, 36, 37, 38, 15, 27, 43, 45, 46, 47, 62):
        word(n, v[f"w{n}"])
    for n in (14, 28, 31):
        word(n, v[f"s{n}"])  # signed, stored as two's complement
    word(16, v["w16"])
    for i in range(6):
        word(17 + i, v["w17_22"][i])
    dword(20, v["frameCounter"])
    dword(24, v["integration"])
    dword(46, v["saturated"] | (v["saturatedFlag"] << 31))
    dword(50, v["period"])
    raw[58:62] = bytes([v["detector"], v["readout"], v["cameraType"], v["subtype"]])
    dword(78, v["phase"])
    dword(82, v["lockPeriod"])
    raw[88], raw[89] = v["din"], v["dout"]
    raw[96:122] = v["trailer"]
    raw[122], raw[123] = v["b122"], v["b123"]
    return bytes(raw)


def random_values(rng):
    v = {"id": rng.randrange(256), "selector": rng.choice([0, 1, 2, 255]), "locked": rng.randrange(2),
         "unused": rng.randrange(16), "day": rng.randrange(512), "hour": rng.randrange(64),
         "minute": rng.randrange(64), "second": rng.randrange(64),
         "usecOfSecond": rng.choice([rng.randrange(1_000_000), rng.randrange(1 << 32), 999_999, 0]),
         "status": rng.randrange(1 << 16), "w16": rng.randrange(1 << 16),
         "w17_22": [rng.randrange(1 << 16) for _ in range(6)], "frameCounter": rng.randrange(1 << 32),
         "integration": rng.choice([rng.randrange(1 << 32), 11_100, 6_250, 0]),
         "saturated": rng.randrange(1 << 31), "saturatedFlag": rng.randrange(2),
         "period": rng.choice([rng.randrange(1 << 32), 0, 1]), "detector": rng.randrange(256),
         "readout": rng.choice([18, 17, 19, rng.randrange(256)]), "cameraType": rng.randrange(256),
         "subtype": rng.randrange(256), "phase": rng.randrange(1 << 32), "lockPeriod": rng.randrange(1 << 32),
         "din": rng.randrange(256), "dout": rng.randrange(256), "trailer": bytes(rng.randrange(256) for _ in range(26)),
         "b122": rng.randrange(256), "b123": rng.randrange(256)}
    for n in (6, 7, 8, 9, 32, 33, 34, 35, 36, 37, 38, 15, 27, 43, 45, 46, 47, 62):
        v[f"w{n}"] = rng.randrange(1 << 16)
    for n in (14, 28, 31):
        v[f"s{n}"] = rng.randrange(-32768, 32768)
    return v


# --- The independent float32 decoder: field values to the expected record -------------------------

def celsius(hundredths):
    return f32(f32(hundredths) / f32(100)) + f32(-273.15)


def expected_header(v):
    clock = 11_100_000 if v["selector"] == 1 else 6_250_000
    flag = (v["status"] >> 13) & 1
    if v["readout"] == 18:
        flag = 1 - flag
    with np.errstate(divide="ignore"):
        rate = np.float64(1.0) / (np.float64(v["period"]) / np.float64(clock))
    s = v["status"]
    return {
        "headerId": v["id"], "clockFrequency": clock,
        "irigTime": (v["day"], v["hour"], v["minute"], v["second"], (v["usecOfSecond"] // 1000) & 0xFFFF,
                     v["usecOfSecond"] % 1000),
        "irigLocked": v["locked"], "activePreset": s & 3, "trigger": s >> 15, "recordStart": (s >> 14) & 1,
        "videoNucOn": (s >> 4) & 1, "gigeNucOn": (s >> 3) & 1, "cameraLinkNucOn": (s >> 2) & 1,
        "statusBit5": (s >> 5) & 1, "flagInFov": flag,
        "frontPanelTemp": celsius(v["w6"]), "airGapTemp": celsius(v["w7"]), "internalTemp": celsius(v["w8"]),
        "fpaTemp": f32(v["w9"]) / f32(100), "frameCounter": v["frameCounter"],
        "integrationTime": np.float64(v["integration"]) / (np.float64(clock) / np.float64(1000.0)),
        "word14Value": f32(v["s14"]) * f32(0.5), "filterId": v["w15"], "words17To22": tuple(v["w17_22"]),
        "saturatedPixels": v["saturated"], "saturatedFlag": v["saturatedFlag"], "frameRate": rate,
        "digitalGain": f32(v["w27"]) / f32(16383), "digitalOffset": f32(v["s28"]) * f32(0.5),
        "detectorType": v["detector"], "readoutType": v["readout"], "cameraType": v["cameraType"],
        "cameraSubtype": v["subtype"], "analogOffset": f32(v["s31"]) / f32(1000),
        "mainBoardTemp": celsius(v["w32"]), "powerBoardTemp": celsius(v["w33"]),
        "digitizerBoardTemp": celsius(v["w34"]), "auxTemp": celsius(v["w35"]),
        "analogIn1": f32(v["w36"]) / f32(1000), "analogIn2": f32(v["w37"]) / f32(1000),
        "analogIn3": f32(v["w38"]) / f32(1000), "lockinPhase": v["phase"], "lockinPeriod": v["lockPeriod"],
        "lockinValue": v["w43"], "digitalIn": v["din"], "digitalOut": v["dout"], "adResolution": v["w45"],
        "word46": v["w46"], "word47": v["w47"], "byte122": v["b122"], "bit0Of123": v["b123"] & 1,
        "word62Value": f32(v["w62"]) / f32(100),
    }


def bits(value, kind):
    if kind is cf:
        return struct.unpack("<I", struct.pack("<f", float(value)))[0]
    if kind is cd:
        return struct.unpack("<Q", struct.pack("<d", float(value)))[0]
    return int(value)


def actual_fields(h):
    out = {}
    for name, kind in HEADER_FIELDS:
        value = getattr(h, name)
        if kind is IRIG:
            out[name] = (value.day, value.hour, value.minute, value.second, value.millisecond, value.microsecond)
        elif name == "words17To22":
            out[name] = tuple(value)
        else:
            out[name] = bits(value, kind)
    return out


def compare_header(h, v, what):
    actual = actual_fields(h)
    for name, kind in HEADER_FIELDS:
        want = expected_header(v)[name]
        if kind in (cf, cd):
            want = bits(want, kind)
        check(actual[name] == want, f"{what}: {name} is {actual[name]!r}, expected {want!r}")


# --- Trailers, decoded independently --------------------------------------------------------------

def s24(value):
    value &= 0xFFFFFF
    return value - (1 << 24) if value & 0x800000 else value


def expected_drosk(t):
    """(result, record or None) for the 26 trailer bytes t (bytes 96 to 121)."""
    b = lambda i: t[i - 96]
    le = lambda i, n: int.from_bytes(t[i - 96:i - 96 + n], "little")
    tenth = lambda x: f32(np.uint32(x)) / f32(10)
    if b(97) == 1:
        form = b(96) & 7
        if form not in (1, 3, 4):
            return 2, None
        rec = {"kind": b(96), "value": tenth(le(98, 3)), "count1": s24(le(101, 3)), "count2": s24(le(104, 3))}
        if form == 1:
            rec["values"] = [tenth(le(107 + 2 * i, 2)) for i in range(4)]
            rec.update(value2=tenth(le(115, 2)), extra=b(117), extraByte=0)
        else:
            rec["values"] = [f32(0), f32(0), tenth(le(107, 2)), tenth(le(109, 2))]
            rec.update(value2=f32(0), extra=0, extraByte=b(114) if form == 4 else 0)
        return 0, rec
    if b(97) == 0:
        rec = {"kind": le(96, 2), "value": tenth(le(98, 4)), "count1": s24(le(102, 4)), "count2": s24(le(106, 4)),
               "values": [tenth(le(110 + 2 * i, 2)) for i in range(4)], "value2": tenth(le(118, 2)),
               "extra": le(120, 2), "extraByte": 0}
        return (0 if rec["kind"] & 7 == 1 else 2), rec
    return 2, None


def expected_morlaq(t):
    b = lambda i: t[i - 96]
    le = lambda i: int.from_bytes(t[i - 96:i - 94], "little")
    if b(97) != 2 or b(96) not in (1, 2):
        return 2, None
    return 0, {"kind": b(96), "value": le(98), "temperature": celsius(le(101)) if b(96) == 2 else f32(0)}


def drosk_fields(d):
    return {"kind": d.kind, "value": bits(d.value, cf), "count1": d.count1, "count2": d.count2,
            "values": [bits(x, cf) for x in d.values], "value2": bits(d.value2, cf), "extra": d.extra,
            "extraByte": d.extraByte}


def trailer_cases(rng):
    cases = []
    for selector in (0, 1, 2, 3):
        for kind in (0, 1, 2, 3, 4, 5, 6, 7, 0x0C, 0xF9, 0x82):
            body = bytes(rng.randrange(256) for _ in range(24))
            cases.append(bytes([kind, selector]) + body)
    # Counts at the ends of their range.
    for count in (0x800000, 0x7FFFFF, 0xFFFFFF, 0):
        t = bytearray(26)
        t[0], t[1] = 1, 1
        t[101 - 96:104 - 96] = count.to_bytes(3, "little")
        t[104 - 96:107 - 96] = (count ^ 0xFFFFFF).to_bytes(3, "little")
        cases.append(bytes(t))
        t = bytearray(26)
        t[0], t[1] = 1, 0
        t[102 - 96:106 - 96] = (0xAB000000 | count).to_bytes(4, "little")
        t[106 - 96:110 - 96] = (count ^ 0xFFFFFF).to_bytes(4, "little")
        cases.append(bytes(t))
    return cases


def main(argv):
    kdw = ctypes.CDLL(argv[1])
    vp = ctypes.c_void_p
    kdw.kdwDecodeHeader.argtypes = [ctypes.POINTER(Header), vp]
    kdw.kdwHeaderFromRawHeader.argtypes = [ctypes.POINTER(Header), vp]
    kdw.kdwDecodeHeaderRaw.argtypes = [vp, vp]
    kdw.kdwDecodeIRIG.argtypes = [ctypes.POINTER(u16 * 4), ctypes.POINTER(IRIG), ctypes.POINTER(ctypes.c_bool)]
    kdw.kdwDecodeDROSKHeader.argtypes = [ctypes.POINTER(Drosk), vp]
    kdw.kdwDecodeMorlaqHeader.argtypes = [ctypes.POINTER(Morlaq), vp]
    for name in ("kdwDecodeHeader", "kdwHeaderFromRawHeader", "kdwDecodeHeaderRaw", "kdwDecodeIRIG",
                 "kdwDecodeDROSKHeader", "kdwDecodeMorlaqHeader"):
        getattr(kdw, name).restype = u32

    check_layouts()

    rng = random.Random(20260106)
    for case in range(400):
        v = random_values(rng)
        raw = encode(v)
        # One byte in, so that the raw header is not aligned.
        frame = ctypes.create_string_buffer(b"\x55" + raw + b"\xAA" * 64)
        start = ctypes.addressof(frame) + 1
        for name in ("kdwDecodeHeader", "kdwHeaderFromRawHeader"):
            h = Header()
            ctypes.memset(ctypes.byref(h), 0xCD, ctypes.sizeof(h))
            check(getattr(kdw, name)(ctypes.byref(h), start) == 0, f"{name} answers 0")
            compare_header(h, v, f"case {case} {name}")

        copy = ctypes.create_string_buffer(b"\xEE" * 130)
        check(kdw.kdwDecodeHeaderRaw(copy, start) == 0, "kdwDecodeHeaderRaw answers 0")
        check(copy.raw[:126] == raw and copy.raw[126:130] == b"\xEE" * 4, f"case {case}: raw copy of 126 bytes")

        words = (u16 * 4)(*struct.unpack_from("<4H", raw, 2))
        time, locked = IRIG(), ctypes.c_bool(not v["locked"])
        check(kdw.kdwDecodeIRIG(ctypes.byref(words), ctypes.byref(time), ctypes.byref(locked)) == 0, "IRIG 0")
        got = (time.day, time.hour, time.minute, time.second, time.millisecond, time.microsecond)
        check(got == expected_header(v)["irigTime"] and locked.value == bool(v["locked"]), f"case {case}: IRIG")

    for number, t in enumerate(trailer_cases(rng)):
        raw = bytes(96) + t + bytes(4)
        frame = ctypes.create_string_buffer(b"\x00" + raw)
        start = ctypes.addressof(frame) + 1

        d = Drosk()
        ctypes.memset(ctypes.byref(d), 0xCD, ctypes.sizeof(d))
        before = drosk_fields(d)
        result, rec = expected_drosk(t)
        got = kdw.kdwDecodeDROSKHeader(ctypes.byref(d), start)
        check(got == result, f"trailer {number} ({t[0]:#x}, {t[1]}): Drosk answers {got}, expected {result}")
        if rec is None:
            check(drosk_fields(d) == before, f"trailer {number}: Drosk record untouched")
        else:
            want = dict(rec, value=bits(rec["value"], cf), values=[bits(x, cf) for x in rec["values"]],
                        value2=bits(rec["value2"], cf))
            check(drosk_fields(d) == want, f"trailer {number}: Drosk {drosk_fields(d)} != {want}")

        m = Morlaq()
        ctypes.memset(ctypes.byref(m), 0xCD, ctypes.sizeof(m))
        before = (m.kind, m.value, bits(m.temperature, cf))
        result, rec = expected_morlaq(t)
        check(kdw.kdwDecodeMorlaqHeader(ctypes.byref(m), start) == result, f"trailer {number}: Morlaq result")
        want = before if rec is None else (rec["kind"], rec["value"], bits(rec["temperature"], cf))
        check((m.kind, m.value, bits(m.temperature, cf)) == want, f"trailer {number}: Morlaq record")

    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
