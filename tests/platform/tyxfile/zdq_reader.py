#!/usr/bin/env python3
"""Reads Zdq movies as docs/formats/zdq.md lays them out, with struct and zlib alone, and checks
that the library's dump of the same files agrees: blocks, CRCs, frame count and first frame.
With "blocks <file>" it lists the checked blocks of one file instead (failing on a bad block), with
"frames <file>" it prints the number of frames a finished movie holds."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

PIXELS = "{48A16EF9-457E-47E8-9F70-5495781A1B64}"
END = "{5D0C3E21-7A44-4F1B-8E02-3C61A957D410}"
BASIC = "{2E19D0EB-80DD-44E9-B300-83F92A7D5E46}"
SAMPLE_SIZE = {"Int8": 1, "UInt8": 1, "Int16": 2, "UInt16": 2, "Int32": 4, "UInt32": 4, "Int64": 8,
               "UInt64": 8, "Flt32": 4, "Flt64": 8, "RGB24": 3, "RGB48": 6}


def guid(raw):
    d1, d2, d3 = struct.unpack_from("<IHH", raw)
    tail = raw[8:16].hex().upper()
    return "{%08X-%04X-%04X-%s-%s}" % (d1, d2, d3, tail[:4], tail[4:])


def parse_blocks(data, partial=False):
    """Every block of a file, checked: header magic and CRC, payload inside the file, payload CRC.
    With partial, the blocks before a last one that the file cuts short (a writer that stopped)."""
    blocks, pos = [], 0
    while pos < len(data):
        header = data[pos:pos + 77]
        if partial and len(header) < 77:
            break
        assert len(header) == 77 and header[:4] == b"ZDQB", "bad block header at %d" % pos
        assert zlib.crc32(header[:69]) == struct.unpack_from("<I", header, 69)[0], "header CRC"
        type_id = guid(header[28:44])
        version, preset, frame, flags, size, crc = struct.unpack_from("<IbIIQI", header, 44)
        payload_pos = pos + 77
        if size == 0xFFFFFFFFFFFFFFFF:
            size = len(data) - payload_pos
        payload = data[payload_pos:payload_pos + size]
        if partial and len(payload) < size:
            break
        assert len(payload) == size, "payload past the end"
        if flags & 2:
            assert zlib.crc32(payload) == crc, "payload CRC of block at %d" % pos
        blocks.append((pos, type_id, size, crc, preset, frame, payload))
        pos = payload_pos + size
    return blocks


def parse(path):
    data = open(path, "rb").read()
    blocks = parse_blocks(data)
    assert blocks[-1][1] == END, "no end block"
    payload, total_size, total_frame_size, block_size, pixel_width, image_w, image_h, entries = layout(blocks)
    frames = (len(payload) - total_size) // total_frame_size
    first = payload[total_size:total_size + total_frame_size]
    offset, preset0 = 0, 0
    for type_id, size, _ in entries:
        if type_id == BASIC:
            preset0 = first[offset]
        offset += size
    pixels0 = first[block_size:block_size + pixel_width * image_w * image_h]
    return blocks, frames, (image_w, image_h), preset0, pixels0


def layout(blocks):
    """The pixels block's payload and the layout of its frames."""
    pixels = next(b for b in blocks if b[1] == PIXELS)
    payload = pixels[6]
    (struct_size, version, total_size) = struct.unpack_from("<III", payload, 0)
    assert struct_size == 512 and version == 0x00010001
    fields = struct.unpack_from("<12I", payload, 28)
    pixel_width, image_w, image_h, frame_w, frame_h = fields[:5]
    packed_size, total_frame_size, block_size, config_size = fields[8:12]
    assert total_size == 512 + config_size and total_frame_size == packed_size + block_size
    entries = []
    for i in range(8):
        e = payload[76 + 24 * i:100 + 24 * i]
        if any(e[:16]):
            entries.append((guid(e[:16]),) + struct.unpack_from("<II", e, 16))
    return payload, total_size, total_frame_size, block_size, pixel_width, image_w, image_h, entries


def frames(path, finished=True):
    """The image size and the pixels of every frame, in the order the movie holds them. A movie
    whose writer stopped (finished False) is read up to its last whole frame."""
    blocks = parse(path)[0] if finished else parse_blocks(open(path, "rb").read(), partial=True)
    payload, total_size, total_frame_size, block_size, pixel_width, image_w, image_h, _ = layout(blocks)
    count = (len(payload) - total_size) // total_frame_size
    pixels = pixel_width * image_w * image_h
    starts = (total_size + k * total_frame_size + block_size for k in range(count))
    return (image_w, image_h), [payload[p:p + pixels] for p in starts]


def print_blocks(path):
    """One line per block of any block file, finished or not: offset, type, size, preset, frame."""
    for pos, type_id, size, _, preset, frame, _ in parse_blocks(open(path, "rb").read()):
        print(pos, type_id, size, preset, frame)
    return 0


def print_frames(path):
    """The number of frames of a finished movie."""
    print(len(frames(path)[1]))
    return 0


def main():
    if sys.argv[1] == "blocks":
        return print_blocks(sys.argv[2])
    if sys.argv[1] == "frames":
        return print_frames(sys.argv[2])
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        for type_name in SAMPLE_SIZE:
            for presets, superframing in ((1, 0), (2, 1), (4, 0)):
                path = os.path.join(tmp, "m_%s_%d.zdq" % (type_name, presets))
                subprocess.run([tool, "write", path, type_name, str(presets), str(superframing)], check=True)
                dump = subprocess.run([tool, "dump", path], check=True, capture_output=True, text=True).stdout
                lines = dump.splitlines()
                blocks, frames, size, preset0, pixels0 = parse(path)
                lib_blocks = [l.split() for l in lines if l.startswith("block ")]
                assert len(lib_blocks) == len(blocks), (path, len(lib_blocks), len(blocks))
                for mine, theirs in zip(blocks, lib_blocks):
                    assert int(theirs[1]) == mine[0] and theirs[2] == mine[1], (mine[:2], theirs)
                    assert int(theirs[3]) == mine[2] and int(theirs[4], 16) == mine[3], (mine[:4], theirs)
                    assert int(theirs[5]) == mine[4] and int(theirs[6]) == mine[5]
                values = dict(l.split(" ", 1) for l in lines if not l.startswith("block "))
                assert int(values["frames"]) == frames, (values["frames"], frames)
                assert tuple(int(v) for v in values["size"].split()) == size
                assert values["type"] == type_name
                assert int(values["preset0"]) == preset0
                assert values["pixels0"] == pixels0.hex(), path
                assert len(pixels0) == size[0] * size[1] * SAMPLE_SIZE[type_name]
    print("zdq reader agrees with the library")
    return 0


if __name__ == "__main__":
    sys.exit(main())
