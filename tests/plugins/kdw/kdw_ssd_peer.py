#!/usr/bin/env python3
"""An independent builder of the raw line headers of recorder frames and reader of the Zdq movies
the recorder download writes, with struct alone (docs/formats/zdq.md for the movie).

    kdw_ssd_peer.py headers <out> <count>       writes the 126-byte headers of frames 0 to count - 1
                                                of the tests' recording, one after the other
    kdw_ssd_peer.py slots <movie> <first> <count>
                                                checks that the movie's pixels block holds count
                                                frames and that slot k's header frame number (word
                                                16) is the low 16 bits of first + k, stored as
                                                "KDW-SC" frames of the image and its header line;
                                                prints the per-preset counts of the end block;
                                                exit 1 (reason on stderr) otherwise

The recording: frame f of preset f % 3, played back (word 5 bits 6-9 = 1001), the u32 at byte 20
0x5A000000 ^ (f * 2654435761 mod 2**32), word 16 = f & 0xFFFF, word 45 = 14, and the IRIG time
12:00:00.000 of day 100 plus 10 ms per frame and one second more from frame 50 on (words 1 to 4:
day in bits 2-10 of word 1, the hour across bits 0-1 of word 1 and 12-15 of word 2, minute and
second in bits 6-11 and 0-5 of word 2, the microsecond of the second in words 3 and 4, high half
first).
"""
import struct
import sys

BLOCK_HEADER = 77
PIXELS_ID = bytes.fromhex("F96EA1487E45E8479F705495781A1B64")
END_ID = bytes.fromhex("213E0C5D447A1B4F8E023C61A957D410")
# "KDW-SC": 16-bit frames that begin with their header line.
KDW_SC = bytes.fromhex("EB7A2A768EB928468A7B7AEE737F7754")


def irig_words(frame):
    ms = 10 * frame + (1000 if frame >= 50 else 0)
    day, hour = 100, 12
    second_of_day = hour * 3600 + ms // 1000
    hour, minute, second = second_of_day // 3600, (second_of_day // 60) % 60, second_of_day % 60
    micro = (ms % 1000) * 1000
    return (day << 2) | (hour >> 4), ((hour & 0xF) << 12) | (minute << 6) | second, micro >> 16, micro & 0xFFFF


def header(frame):
    raw = bytearray(126)
    struct.pack_into("<4H", raw, 2, *irig_words(frame))
    struct.pack_into("<H", raw, 10, (frame % 3) | 0x240)
    struct.pack_into("<I", raw, 20, 0x5A000000 ^ ((frame * 2654435761) & 0xFFFFFFFF))
    struct.pack_into("<H", raw, 32, frame & 0xFFFF)
    struct.pack_into("<H", raw, 90, 14)
    return bytes(raw)


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def blocks(data):
    at = 0
    while at < len(data):
        if len(data) - at < BLOCK_HEADER or data[at:at + 4] != b"ZDQB":
            fail(f"no block header at {at}")
        type_id = data[at + 28:at + 44]
        (size,) = struct.unpack_from("<Q", data, at + 57)
        if at + BLOCK_HEADER + size > len(data):
            fail(f"block at {at} runs past the end")
        yield type_id, at + BLOCK_HEADER, size
        at += BLOCK_HEADER + size


def slots(path, first, count):
    with open(path, "rb") as f:
        data = f.read()
    found = list(blocks(data))
    pixels = [b for b in found if b[0] == PIXELS_ID]
    if len(pixels) != 1 or found[-1][0] != END_ID:
        fail("not one pixels block and an end block last")
    _, start, size = pixels[0]
    total_size, = struct.unpack_from("<I", data, start + 8)
    pixel_type, (pixel_width, width, height, frame_width, frame_height) = (
        data[start + 12:start + 28], struct.unpack_from("<5I", data, start + 28))
    if pixel_type != KDW_SC or pixel_width != 2:
        fail("frames are not stored as KDW-SC of two bytes per pixel")
    if frame_width != width or frame_height != height + 1:
        fail(f"frame {frame_width} x {frame_height} is not the image {width} x {height} and its header line")
    frame_size, = struct.unpack_from("<I", data, start + 64)
    if frame_size == 0 or (size - total_size) % frame_size or (size - total_size) // frame_size != count:
        fail(f"{(size - total_size) / max(frame_size, 1)} frames stored, {count} expected")
    for k in range(count):
        at = start + total_size + k * frame_size
        (number,) = struct.unpack_from("<H", data, at + 32)
        if number != (first + k) & 0xFFFF:
            fail(f"slot {k} holds frame number {number}, {(first + k) & 0xFFFF} expected")
    _, end_at, _ = found[-1]
    print(" ".join(str(c) for c in struct.unpack_from("<8I", data, end_at)))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "headers":
        with open(sys.argv[2], "wb") as out:
            for frame in range(int(sys.argv[3])):
                out.write(header(frame))
    elif len(sys.argv) == 5 and sys.argv[1] == "slots":
        slots(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
