#!/usr/bin/env python3
"""A scripted GenCP device on a serial line, for the tests of the GenCP port.

Frames follow the GenCP serial framing: an 8-byte prefix (preamble 0x0100, CCD checksum, SCD
checksum, channel id), an 8-byte CCD (flags or status, command id, SCD length, request id) and the
SCD, all big-endian. The CCD checksum covers the channel id and the CCD, the SCD checksum the
channel id, the CCD and the SCD; both are the one's-complement 16-bit sum of RFC 1071.

Besides the bootstrap registers the device has a control block at 0xFFFF0000 through which a test
scripts how the following requests are answered, and statistics it can read back:

  write 0xFFFF0000  drop      the next n requests get no answer
  write 0xFFFF0004  pending   the next request is answered after n pending acknowledges
  write 0xFFFF0008  temp      the temporary time-out the pending acknowledges announce (ms)
  write 0xFFFF000C  gap       pause between pending acknowledges and before the answer (ms)
  write 0xFFFF0010  status    the status code of the next answer
  write 0xFFFF0014  late      the next request is answered after this many ms ...
  write 0xFFFF0018  late drop ... and the n requests after it get no answer
  write 0xFFFF001C  stale     the next answer is preceded by an answer to the previous request id
  write 0xFFFF0020  corrupt   the next n answers carry a wrong CCD checksum
  read  0xFFFF0100  requests received, heartbeat reads, bad checksums, configuration writes
  read  0xFFFF0200  the last 16 requests, newest first: flags << 16 | request id
  read  0xFFFF0300  the access-privilege values written, oldest first (16 words)
  read  0xFFFF0400  the device-configuration values written, oldest first (8 double words)

usage: gencp_device.py <tty> <ready-file> [--version V] [--heartbeat MS] [--response MS] [--capability C]
                       [--entries N] [--baud-mask M] [--xml FILE] [--schema S] [--size N]
"""
import argparse
import os
import struct
import sys
import time

import serial

CONTROL = 0xFFFF0000
STATS = 0xFFFF0100
HISTORY = 0xFFFF0200
ACCESS_LOG = 0xFFFF0300
CONFIG_LOG = 0xFFFF0400
SBRM = 0x20000
MANIFEST = 0x10000
XML_ADDRESS = 0x100000


def checksum(data, initial=0):
    """RFC 1071: one's-complement sum of big-endian 16-bit words, an odd byte padded with zero."""
    total = initial
    if len(data) % 2:
        data = data + b"\0"
    for i in range(0, len(data), 2):
        total += (data[i] << 8) | data[i + 1]
    while total > 0xFFFF:
        total = (total >> 16) + (total & 0xFFFF)
    return ~total & 0xFFFF


def frame(status, command, request_id, scd, ccd_ok=True):
    ccd = struct.pack(">HHHH", status, command, len(scd), request_id)
    channel = struct.pack(">H", 0)
    ccd_sum = checksum(channel + ccd)
    if not ccd_ok:
        ccd_sum ^= 0x5A5A
    scd_sum = checksum(channel + ccd + scd)
    return struct.pack(">HHHH", 0x0100, ccd_sum, scd_sum, 0) + ccd + scd


class Device:
    def __init__(self, args):
        self.mem = bytearray(0x1000)
        self.extra = {}
        self.control = {}
        self.requests = 0
        self.heartbeats = 0
        self.bad = 0
        self.history = []
        self.access_log = []
        self.config_log = []
        self.last_id = None
        self.put(0x0000, struct.pack(">I", args.version))
        for address, text in ((0x04, "Tyx Devices"), (0x44, "GenCP Bench"), (0x84, "Bench/Family"),
                              (0xC4, "1.2.3"), (0x144, "SN0001")):
            self.put(address, text.encode().ljust(64, b"\0"))
        self.put(0x1C4, struct.pack(">Q", args.capability))
        self.put(0x1CC, struct.pack(">I", args.response))
        self.put(0x1D0, struct.pack(">Q", MANIFEST))
        self.put(0x1D8, struct.pack(">Q", SBRM))
        self.put(0x1E0, struct.pack(">Q", 0x5))
        self.put(0x1E8, struct.pack(">I", args.heartbeat))
        self.put(SBRM, struct.pack(">II", args.baud_mask, 0x10))
        xml = open(args.xml, "rb").read() if args.xml else b""
        self.put(MANIFEST, struct.pack(">Q", args.entries))
        size = args.size if args.size >= 0 else len(xml)
        self.put(MANIFEST + 8, struct.pack(">IIQQ", 0x01020003, args.schema, XML_ADDRESS, size))
        self.put(XML_ADDRESS, xml)
        # A register block for plain reads and writes of the tests.
        self.put(0x8000, bytes((i * 7 + 1) & 0xFF for i in range(1024)))

    def put(self, address, data):
        for i, b in enumerate(data):
            a = address + i
            if a < len(self.mem):
                self.mem[a] = b
            else:
                self.extra[a] = b

    def get(self, address, size):
        if address == STATS:
            return struct.pack(">IIII", self.requests, self.heartbeats, self.bad,
                               len(self.config_log))[:size]
        if address == HISTORY:
            words = list(reversed(self.history[-16:]))
            return b"".join(struct.pack(">I", w) for w in words).ljust(64, b"\0")[:size]
        if address == ACCESS_LOG:
            return b"".join(struct.pack(">I", w) for w in self.access_log[:16]).ljust(64, b"\0")[:size]
        if address == CONFIG_LOG:
            return b"".join(struct.pack(">Q", w) for w in self.config_log[:8]).ljust(64, b"\0")[:size]
        out = bytearray()
        for a in range(address, address + size):
            out.append(self.mem[a] if a < len(self.mem) else self.extra.get(a, 0))
        return bytes(out)

    def answers(self, flags, command, request_id, scd):
        """The frames (with the pause before each, in ms) that answer one request."""
        self.requests += 1
        self.history.append((flags << 16) | request_id)
        if command == 0x0800:
            address, _, size = struct.unpack(">QHH", scd[:12])
            if address == 0x1E8:
                self.heartbeats += 1
            status = self.control.pop("status", 0)
            data = self.get(address, size) if status == 0 else b""
            reply = (0x0801, data)
        elif command == 0x0802:
            address = struct.unpack(">Q", scd[:8])[0]
            data = scd[8:]
            if CONTROL <= address < STATS:
                # Scripting writes are always answered and never scripted themselves.
                key = ["drop", "pending", "temp", "gap", "status", "late", "late_drop", "stale",
                       "corrupt"][(address - CONTROL) // 4]
                self.control[key] = struct.unpack(">I", data[:4])[0]
                self.last_id = request_id
                return [(0, frame(0, 0x0803, request_id, struct.pack(">HH", 0, len(data))))]
            status = self.control.pop("status", 0)
            if status == 0:
                if address == 0x204:
                    self.access_log.append(struct.unpack(">I", data[:4])[0])
                if address == 0x1E0:
                    self.config_log.append(struct.unpack(">Q", data[:8])[0])
                self.put(address, data)
            reply = (0x0803, struct.pack(">HH", 0, len(data) if status == 0 else 0))
        else:
            return []

        if self.control.get("drop", 0) > 0:
            self.control["drop"] -= 1
            return []
        if self.control.get("late_drop_left", 0) > 0:
            self.control["late_drop_left"] -= 1
            return []

        out = []
        gap = self.control.get("gap", 0)
        late = self.control.pop("late", 0)
        if late:
            self.control["late_drop_left"] = self.control.pop("late_drop", 0)
        pending = self.control.pop("pending", 0)
        temp = self.control.get("temp", 0)
        for i in range(pending):
            # The first pending acknowledge goes out at once, within the plain time-out.
            out.append((gap if i else 0, frame(0, 0x0805, request_id, struct.pack(">HH", 0, temp))))
        if self.control.pop("stale", 0) and self.last_id is not None:
            wrong = b"\xEE" * len(reply[1]) if reply[0] == 0x0801 else reply[1]
            out.append((0, frame(0, reply[0], self.last_id, wrong)))
        ccd_ok = True
        if self.control.get("corrupt", 0) > 0:
            self.control["corrupt"] -= 1
            ccd_ok = False
        out.append((late if late else gap, frame(status, reply[0], request_id, reply[1], ccd_ok)))
        self.last_id = request_id
        return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tty")
    parser.add_argument("ready")
    parser.add_argument("--version", type=lambda s: int(s, 0), default=0x00010001)
    parser.add_argument("--heartbeat", type=int, default=600)
    # A generous response time keeps the tests that count requests free of resends on a busy host.
    parser.add_argument("--response", type=int, default=400)
    parser.add_argument("--capability", type=lambda s: int(s, 0), default=0x2)
    parser.add_argument("--entries", type=int, default=1)
    parser.add_argument("--baud-mask", type=lambda s: int(s, 0), default=0x1F)
    parser.add_argument("--schema", type=lambda s: int(s, 0), default=0x01010400)
    parser.add_argument("--xml", default="")
    parser.add_argument("--size", type=lambda s: int(s, 0), default=-1)
    args = parser.parse_args()

    device = Device(args)
    line = serial.Serial(args.tty, 115200, timeout=0.05)
    with open(args.ready, "w") as f:
        f.write(str(os.getpid()))
    buffer = b""
    while True:
        # At least one byte (or the time-out), then whatever else has arrived.
        chunk = line.read(1)
        if chunk and line.in_waiting:
            chunk += line.read(line.in_waiting)
        if chunk:
            buffer += chunk
        while len(buffer) >= 16:
            if buffer[0:2] != b"\x01\x00":
                buffer = buffer[1:]
                continue
            ccd_sum, scd_sum = struct.unpack(">HH", buffer[2:6])
            flags, command, scd_length, request_id = struct.unpack(">HHHH", buffer[8:16])
            if checksum(buffer[6:16]) != ccd_sum:
                device.bad += 1
                buffer = buffer[1:]
                continue
            if len(buffer) < 16 + scd_length:
                break
            scd = buffer[16:16 + scd_length]
            buffer = buffer[16 + scd_length:]
            if checksum(b"\0\0" + struct.pack(">HHHH", flags, command, scd_length, request_id) + scd) != scd_sum:
                device.bad += 1
                continue
            for pause, reply in device.answers(flags, command, request_id, scd):
                if pause:
                    time.sleep(pause / 1000.0)
                line.write(reply)
                line.flush()


if __name__ == "__main__":
    try:
        main()
    except (KeyboardInterrupt, serial.SerialException, OSError):
        sys.exit(0)
