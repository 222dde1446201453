#!/usr/bin/env python3
"""An independent reader of the uncompressed OpenDML AVI files of the movie export.

It walks the RIFF segments with struct alone, checks every size field, every index entry against
the chunk it points at and the super index against the standard indexes, and prints what it found
as JSON. Any inconsistency ends it with exit code 1 and the reason on stderr.
"""
import json
import struct
import sys


class Bad(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Bad(what)


def u32(b, o):
    return struct.unpack_from("<I", b, o)[0]


def walk(data):
    out = {"segments": [], "ix00": [], "idx1": None}
    pos = 0
    first = True
    movi_chunks = []  # per segment: list of (offset of "00db" header, size)
    while pos < len(data):
        need(data[pos:pos + 4] == b"RIFF", "RIFF expected at %d" % pos)
        size = u32(data, pos + 4)
        form = data[pos + 8:pos + 12].decode("latin-1")
        end = pos + 8 + size
        need(end <= len(data), "RIFF runs past the file")
        need(form == ("AVI " if first else "AVIX"), "form %r" % form)
        out["segments"].append({"form": form, "size": size})
        p = pos + 12
        segment_frames = []
        while p < end:
            cid = data[p:p + 4]
            csize = u32(data, p + 4)
            need(p + 8 + csize <= end, "chunk %r runs past its RIFF" % cid)
            if cid == b"LIST":
                ltype = data[p + 8:p + 12]
                if ltype == b"hdrl":
                    out.update(read_hdrl(data, p + 12, p + 8 + csize))
                elif ltype == b"movi":
                    movi = p + 8  # the position of "movi"
                    q = p + 12
                    while q < p + 8 + csize:
                        qid = data[q:q + 4]
                        qsize = u32(data, q + 4)
                        if qid == b"00db":
                            segment_frames.append((q, qsize))
                        elif qid == b"ix00":
                            out["ix00"].append(read_ix00(data, q, movi))
                        else:
                            raise Bad("unexpected chunk %r in movi" % qid)
                        q += 8 + qsize + (qsize & 1)
                    need(q == p + 8 + csize, "movi list size")
                    out["ix00"][-1]["movi"] = movi
                    out["ix00"][-1]["frames_in_movi"] = segment_frames
                else:
                    raise Bad("unexpected list %r" % ltype)
            elif cid == b"idx1":
                need(first, "idx1 outside the first segment")
                entries = []
                for k in range(csize // 16):
                    e = struct.unpack_from("<4sIII", data, p + 8 + 16 * k)
                    entries.append(e)
                out["idx1"] = {"entries": entries, "movi": out["ix00"][-1]["movi"]}
            else:
                raise Bad("unexpected chunk %r" % cid)
            p += 8 + csize + (csize & 1)
        need(p == end, "RIFF size")
        movi_chunks.append(segment_frames)
        pos = end
        first = False
    return out, movi_chunks


def chunks(data, p, end, where):
    """The chunks from p to end as (id, size, position of the data); they must fill it exactly."""
    while p < end:
        csize = u32(data, p + 4)
        yield data[p:p + 4], csize, p + 8
        p += 8 + csize
    need(p == end, "%s size" % where)


def read_hdrl(data, p, end):
    r = {}
    for cid, csize, body in chunks(data, p, end, "hdrl"):
        if cid == b"avih":
            need(csize == 56, "avih size")
            f = struct.unpack_from("<14I", data, body)
            r["avih"] = dict(zip(["us_per_frame", "max_bytes_per_sec", "padding", "flags", "total_frames",
                                  "initial_frames", "streams", "buffer", "width", "height"], f[:10]))
            need(f[10:] == (0, 0, 0, 0), "avih reserved")
        elif cid == b"LIST":
            ltype = data[body:body + 4]
            if ltype == b"strl":
                r.update(read_strl(data, body + 4, body + csize))
            elif ltype == b"odml":
                need(data[body + 4:body + 8] == b"dmlh" and u32(data, body + 8) == 248, "dmlh")
                r["dmlh_total"] = u32(data, body + 12)
                need(data[body + 16:body + 12 + 248] == bytes(244), "dmlh padding")
            else:
                raise Bad("list %r in hdrl" % ltype)
        else:
            raise Bad("chunk %r in hdrl" % cid)
    return r


def read_strl(data, p, end):
    r = {}
    for cid, csize, body in chunks(data, p, end, "strl"):
        if cid == b"strh":
            need(csize == 56, "strh size")
            t = struct.unpack_from("<4s4sIHHIIIIIIII4H", data, body)
            r["strh"] = {"type": t[0].decode(), "scale": t[6], "rate": t[7], "start": t[8], "length": t[9],
                         "buffer": t[10], "rect": list(t[13:17])}
        elif cid == b"strf":
            need(csize == 40, "strf size")
            t = struct.unpack_from("<IiiHHIIiiII", data, body)
            r["strf"] = {"size": t[0], "width": t[1], "height": t[2], "planes": t[3], "bits": t[4],
                         "compression": t[5], "image_size": t[6]}
        elif cid == b"indx":
            longs, sub, typ, used = struct.unpack_from("<HBBI", data, body)
            need((longs, sub, typ) == (4, 0, 0), "indx kind")
            need(data[body + 8:body + 12] == b"00db", "indx chunk id")
            need(data[body + 12:body + 24] == bytes(12), "indx reserved")
            need(csize >= 24 + 16 * used and (csize - 24) % 16 == 0, "indx size")
            entries = [struct.unpack_from("<QII", data, body + 24 + 16 * k) for k in range(used)]
            r["indx"] = {"capacity": (csize - 24) // 16, "entries": entries}
        else:
            raise Bad("chunk %r in strl" % cid)
    return r


def read_ix00(data, q, movi):
    size = u32(data, q + 4)
    longs, sub, typ, used = struct.unpack_from("<HBBI", data, q + 8)
    need((longs, sub, typ) == (2, 0, 1), "ix00 kind")
    need(data[q + 16:q + 20] == b"00db", "ix00 chunk id")
    base, reserved = struct.unpack_from("<QI", data, q + 20)
    need(size == 8 * used + 24, "ix00 size")
    need(base == movi and reserved == 0, "ix00 base offset")
    entries = [struct.unpack_from("<II", data, q + 32 + 8 * k) for k in range(used)]
    return {"at": q, "size": size + 8, "entries": entries}


def check(data):
    out, segments = walk(data)
    frame_size = out["strf"]["image_size"]
    # Each standard index names exactly the frame chunks of its segment.
    need(len(out["ix00"]) == len(segments), "one ix00 per segment")
    for ix, frames in zip(out["ix00"], segments):
        need(len(ix["entries"]) == len(frames), "ix00 entries")
        for (off, size), (at, csize) in zip(ix["entries"], frames):
            need(ix["movi"] + off == at + 8 and size == csize == frame_size, "ix00 entry")
    # The super index points at every standard index with its size and frame count.
    entries = out["indx"]["entries"]
    need(len(entries) == len(segments), "indx entries")
    for (offset, size, count), ix in zip(entries, out["ix00"]):
        need(offset == ix["at"] and size == ix["size"] and count == len(ix["entries"]), "indx entry")
    # The legacy index covers the first segment only.
    idx1 = out["idx1"]
    need(idx1 is not None, "idx1 missing")
    need(len(idx1["entries"]) == len(segments[0]), "idx1 entries")
    for (cid, flags, off, size), (at, csize) in zip(idx1["entries"], segments[0]):
        need(cid == b"00db" and flags == 0x10 and idx1["movi"] + off == at and size == frame_size, "idx1 entry")
    total = sum(len(f) for f in segments)
    return {
        "segments": [s["form"] for s in out["segments"]],
        "frames_per_segment": [len(f) for f in segments],
        "total_frames": total,
        "avih": out["avih"],
        "strh": out["strh"],
        "strf": out["strf"],
        "dmlh_total": out["dmlh_total"],
        "indx_capacity": out["indx"]["capacity"],
        "indx_frames": [e[2] for e in entries],
        "idx1_entries": len(idx1["entries"]),
    }


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        result = check(data)
    except (Bad, struct.error, IndexError, KeyError) as e:
        print("bad AVI: %s" % e, file=sys.stderr)
        return 1
    with open(sys.argv[2], "w") as f:
        json.dump(result, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
