#!/usr/bin/env python3
"""Reads the frames of Zdq movies with the independent block reader and checks what the movie
tool made of them with NumPy, against models written here:
  layout <movie>                       header, entries, per-frame basic information, end counts
  crop <in> <out> <dtype> x y w h      every output frame is the slice of the input frame
  unpack <in> <out> <dtype> n          every stored input frame gives n output frames in order
  abate <in> <out> <dtype> <presets> <order> <low> <high> <map>
                                       one output frame per superframe of <presets> frames, each
                                       pixel from the first preset in order within its limits
                                       (else the last), the map "bits" or "block"
  range <movie> <dtype> <low> <high>   every pixel of every frame lies within low and high."""
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "tyxfile"))
import zdq_reader  # noqa: E402

PRESET_MAP = "{7B091D70-82BB-49B1-BC56-9DC7815EE9CA}"


def movie(path):
    blocks = zdq_reader.parse_blocks(open(path, "rb").read())
    payload, total_size, frame_size, block_size, pixel_width, w, h, entries = zdq_reader.layout(blocks)
    fields = struct.unpack_from("<12I", payload, 28)
    count = (len(payload) - total_size) // frame_size
    frames = [payload[total_size + k * frame_size:total_size + (k + 1) * frame_size] for k in range(count)]
    end = next(b for b in blocks if b[1] == zdq_reader.END)[6]
    return {"type": zdq_reader.guid(payload[12:28]), "pixel_width": pixel_width, "image": (w, h),
            "frame": fields[3:5], "fpp": fields[7], "packed": fields[8], "block_size": block_size,
            "entries": entries, "frames": frames, "counts": struct.unpack_from("<8I", end)}


def block(m, frame, type_id):
    offset = 0
    for t, size, _ in m["entries"]:
        if t == type_id:
            return frame[offset:offset + size]
        offset += size
    return None


def image(m, frame, dtype, w=None, h=None):
    w, h = w or m["image"][0], h or m["image"][1]
    data = np.frombuffer(frame[m["block_size"]:], dtype=dtype, count=w * h)
    return data.reshape(h, w)


def layout(path):
    m = movie(path)
    print("type %s pixelwidth %d image %dx%d frame %dx%d fpp %d packed %d" %
          ((m["type"], m["pixel_width"]) + m["image"] + tuple(m["frame"]) + (m["fpp"], m["packed"])))
    print("entries " + " ".join("%s:%d" % (t, s) for t, s, _ in m["entries"]))
    for f in m["frames"]:
        basic = block(m, f, zdq_reader.BASIC)
        if basic is None:
            print("frame")
        else:
            print("frame %d %d %d" % (basic[0], struct.unpack_from("<Q", basic, 1)[0],
                                      struct.unpack_from("<Q", basic, 9)[0]))
    print("counts " + " ".join(str(c) for c in m["counts"]))


def crop(src, dst, dtype, x, y, w, h):
    a, b = movie(src), movie(dst)
    assert len(a["frames"]) == len(b["frames"]) > 0
    assert b["image"] == (w, h) and tuple(b["frame"]) == (w, h), b["image"]
    for fa, fb in zip(a["frames"], b["frames"]):
        assert np.array_equal(image(a, fa, dtype)[y:y + h, x:x + w], image(b, fb, dtype)), "pixels differ"
    print("crop ok %d" % len(b["frames"]))


def unpack(src, dst, dtype, n):
    a, b = movie(src), movie(dst)
    w, h = a["frame"]
    assert a["fpp"] == n and b["fpp"] == 0 and len(b["frames"]) == n * len(a["frames"])
    for k, fb in enumerate(b["frames"]):
        packed = np.frombuffer(a["frames"][k // n][a["block_size"]:], dtype=dtype, count=n * w * h)
        assert np.array_equal(packed.reshape(n, h, w)[k % n], image(b, fb, dtype)), "frame %d" % k
    print("unpack ok %d" % len(b["frames"]))


def abate(src, dst, dtype, presets, order, low, high, mapping):
    a, b = movie(src), movie(dst)
    groups = [a["frames"][k:k + presets] for k in range(0, len(a["frames"]) - presets + 1, presets)]
    assert len(b["frames"]) == len(groups) > 0, (len(b["frames"]), len(groups))
    sequence = [p for p in order if p < presets] + [p for p in range(presets) if p not in order]
    for group, fb in zip(groups, b["frames"]):
        subs = np.stack([image(a, f, dtype).astype(np.int64) for f in group])
        chosen = np.full(subs.shape[1:], sequence[-1])
        for p in reversed(sequence):
            inside = (subs[p] >= low[p]) & (subs[p] <= high[p])
            chosen = np.where(inside, p, chosen)
        value = np.take_along_axis(subs, chosen[None], 0)[0]
        out = image(b, fb, dtype).astype(np.int64)
        if mapping == "bits":
            assert block(b, fb, PRESET_MAP) is None
            assert np.array_equal(out >> 14, chosen), "preset bits"
            assert np.array_equal(out & 0x3FFF, value & 0x3FFF), "abated values"
        else:
            m = np.frombuffer(block(b, fb, PRESET_MAP), dtype=np.uint8).reshape(chosen.shape)
            assert np.array_equal(m, chosen), "preset map"
            assert np.array_equal(out, value), "abated values"
    print("abate ok %d" % len(b["frames"]))


def value_range(path, dtype, low, high):
    m = movie(path)
    assert m["frames"]
    for f in m["frames"]:
        values = image(m, f, dtype)
        assert np.all(np.isfinite(values)) and values.min() >= low and values.max() <= high, \
            (float(values.min()), float(values.max()))
    print("range ok %d" % len(m["frames"]))


def numbers(text):
    return [int(v) for v in text.split(",")]


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "layout":
        layout(args[0])
    elif command == "crop":
        crop(args[0], args[1], args[2], *(int(v) for v in args[3:7]))
    elif command == "unpack":
        unpack(args[0], args[1], args[2], int(args[3]))
    elif command == "abate":
        abate(args[0], args[1], args[2], int(args[3]), numbers(args[4]), numbers(args[5]), numbers(args[6]),
              args[7])
    elif command == "range":
        value_range(args[0], args[1], float(args[2]), float(args[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
