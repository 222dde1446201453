#!/usr/bin/python3
"""JPEG frames received by our RTP stream decode to the same pixels as those that GStreamer's
RTP JPEG depayloader rebuilds from the same datagrams: a tee sends every datagram both to the
frame probe and into a depayloader pipeline (python3-gi); djpeg decodes both sides' frames.

    test_rtp_jpeg_oracle.py <rtp_frame_probe> <case>

Cases: type1 and type0 (GStreamer's encoder and payloader, tables sent with Q = 255); type65 and
type64 (cjpeg files with restart markers, GStreamer's payloader); q50 and q50-type65-interval0
(cjpeg files at quality 50 sent by our packetiser without tables). The Q = 50 cases also send the
datagrams to ffmpeg, reading the stream from an SDP file, as a second depayloader.
"""
import os
import socket
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

FRAMES = 6
WIDTH, HEIGHT = 320, 240


def write_ppm(path, index):
    pixels = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels += bytes(((x * 3 + index * 17) & 255, (y * 5 + x) & 255, ((x ^ y) * 7 + index) & 255))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + bytes(pixels))


def cjpeg_frames(folder, options):
    paths = []
    for i in range(FRAMES):
        ppm = os.path.join(folder, "src%d.ppm" % i)
        write_ppm(ppm, i)
        jpg = os.path.join(folder, "src%d.jpg" % i)
        subprocess.run(["cjpeg"] + options + ["-outfile", jpg, ppm], check=True, timeout=30)
        paths.append(jpg)
    return paths


def segments(data):
    """(marker, segment payload, offset after the segment) up to and including SOS."""
    at = 2
    while at + 4 <= len(data):
        marker = data[at + 1]
        length = data[at + 2] << 8 | data[at + 3]
        yield marker, data[at + 4:at + 2 + length], at + 2 + length
        if marker == 0xDA:
            return
        at += 2 + length


def packetise(path, seq, timestamp, force_type=None):
    """RTP JPEG datagrams of one cjpeg file, Q = 50, no tables."""
    data = open(path, "rb").read()
    dri, sampling, scan_start = 0, 0x22, 0
    for marker, body, end in segments(data):
        if marker == 0xDD:
            dri = body[0] << 8 | body[1]
        elif marker == 0xC0:
            sampling = body[7]
        elif marker == 0xDA:
            scan_start = end
    scan = data[scan_start:data.rindex(b"\xff\xd9")]
    jpeg_type = 0 if sampling == 0x21 else 1
    if dri or force_type is not None:
        jpeg_type = force_type if force_type is not None else jpeg_type + 64
    out = []
    for offset in range(0, len(scan), 1000):
        chunk = scan[offset:offset + 1000]
        last = offset + 1000 >= len(scan)
        header = bytes([0x80, (0x80 if last else 0) | 26]) + seq.to_bytes(2, "big") + \
            timestamp.to_bytes(4, "big") + (0x5EED).to_bytes(4, "big")
        jpeg = bytes([0]) + offset.to_bytes(3, "big") + bytes([jpeg_type, 50, WIDTH // 8, HEIGHT // 8])
        if jpeg_type >= 64:
            jpeg += dri.to_bytes(2, "big") + b"\xff\xff"
        out.append(header + jpeg + chunk)
        seq = (seq + 1) & 0xFFFF
    return out, seq


class Depayloader:
    """GStreamer's depayloader fed through appsrc, writing gst-NNN.jpg."""

    def __init__(self, folder):
        Gst.init(None)
        self.pipeline = Gst.parse_launch(
            "appsrc name=src format=time caps=application/x-rtp,media=video,clock-rate=90000,"
            "encoding-name=JPEG,payload=26 ! rtpjpegdepay ! multifilesink location=%s/gst-%%03d.jpg"
            % folder)
        self.src = self.pipeline.get_by_name("src")
        self.pipeline.set_state(Gst.State.PLAYING)

    def push(self, datagram):
        self.src.emit("push-buffer", Gst.Buffer.new_wrapped(bytes(datagram)))

    def finish(self):
        self.src.emit("end-of-stream")
        self.pipeline.get_bus().timed_pop_filtered(10 * Gst.SECOND, Gst.MessageType.EOS | Gst.MessageType.ERROR)
        self.pipeline.set_state(Gst.State.NULL)


class FfmpegDepayloader:
    """ffmpeg receiving the stream described by an SDP file, writing ff-NNN.jpg unchanged."""

    def __init__(self, folder):
        self.port = free_even_port()
        sdp = os.path.join(folder, "stream.sdp")
        with open(sdp, "w") as f:
            f.write("v=0\no=- 0 0 IN IP4 127.0.0.1\ns=oracle\nc=IN IP4 127.0.0.1\nt=0 0\n"
                    "m=video %d RTP/AVP 26\n" % self.port)
        self.process = subprocess.Popen(
            ["ffmpeg", "-hide_banner", "-loglevel", "error", "-protocol_whitelist", "file,udp,rtp", "-i", sdp,
             "-c", "copy", "-frames:v", str(FRAMES), "-f", "image2", os.path.join(folder, "ff-%03d.jpg")],
            stdin=subprocess.DEVNULL)
        # ffmpeg has opened its input once the port is taken; wait at most 10 s for that.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and port_free(self.port):
            time.sleep(0.05)

    def finish(self):
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def free_even_port():
    """A free even UDP port whose odd neighbour (ffmpeg's RTCP port) is free too."""
    for _ in range(100):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1] & ~1
        s.close()
        if port_free(port) and port_free(port + 1):
            return port
    sys.exit("no free port pair for ffmpeg")


def port_free(port):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.bind(("127.0.0.1", port))
        return True
    except OSError:
        return False
    finally:
        s.close()


def decode(path):
    result = subprocess.run(["djpeg", "-pnm", path], capture_output=True, timeout=30)
    return result.stdout


def header_length(data):
    return data.index(b"\xff\xda") + 14


def main():
    probe, case = sys.argv[1], sys.argv[2]
    expected_header = {"type1": 605, "type0": 605, "type65": 611, "type64": 611, "q50": 605,
                       "q50-type65-interval0": 605}[case]
    with tempfile.TemporaryDirectory(prefix="tyx-rtp-jpeg") as folder:
        ours = os.path.join(folder, "ours")
        os.mkdir(ours)
        receiver = subprocess.Popen([probe, "MJPG", ours, str(FRAMES)], stdout=subprocess.PIPE, text=True)
        try:
            probe_port = int(receiver.stdout.readline().split()[0])
            depay = Depayloader(folder)
            tee = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            tee.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)
            tee.bind(("127.0.0.1", 0))
            to_probe = ("127.0.0.1", probe_port)

            ffmpeg = FfmpegDepayloader(folder) if case.startswith("q50") else None

            def forward(datagram):
                tee.sendto(datagram, to_probe)
                depay.push(datagram)
                if ffmpeg:
                    tee.sendto(datagram, ("127.0.0.1", ffmpeg.port))
                # Keep the probe's socket buffer from overflowing: loopback drops what does not fit.
                time.sleep(0.0005)

            if case.startswith("q50"):
                seq = 100
                force = 65 if case.endswith("interval0") else None
                for i, path in enumerate(cjpeg_frames(folder, ["-quality", "50", "-baseline"])):
                    datagrams, seq = packetise(path, seq, 3000 * i, force)
                    for d in datagrams:
                        forward(d)
            else:
                if case in ("type1", "type0"):
                    fmt = "I420" if case == "type1" else "Y42B"
                    source = "videotestsrc num-buffers=%d pattern=smpte ! video/x-raw,width=%d,height=%d,format=%s " \
                             "! jpegenc" % (FRAMES, WIDTH, HEIGHT, fmt)
                else:
                    options = ["-restart", "1"] + (["-sample", "2x1"] if case == "type64" else [])
                    cjpeg_frames(folder, options)
                    source = "multifilesrc location=%s/src%%d.jpg stop-index=%d caps=image/jpeg,framerate=10/1,width=%d,height=%d" \
                             % (folder, FRAMES - 1, WIDTH, HEIGHT)
                tee.settimeout(0.5)
                port = tee.getsockname()[1]
                sender = subprocess.Popen(["gst-launch-1.0", "-q"] + (source + " ! rtpjpegpay ! udpsink host=127.0.0.1 "
                                          "port=%d" % port).split(), stdout=subprocess.DEVNULL)
                # The sender does not pace itself: its datagrams are all taken first, and the tee
                # then passes them on in their order.
                received = []
                deadline = time.monotonic() + 30
                try:
                    while time.monotonic() < deadline:
                        try:
                            received.append(tee.recv(65536))
                        except socket.timeout:
                            if sender.poll() is not None:
                                break
                finally:
                    sender.kill()
                    sender.wait()
                for datagram in received:
                    forward(datagram)
            depay.finish()
            if ffmpeg:
                ffmpeg.finish()
            if receiver.wait(timeout=30) != 0:
                sys.exit("the probe did not receive %d frames" % FRAMES)
        finally:
            if receiver.poll() is None:
                receiver.kill()
                receiver.wait()
        failures = 0
        for i in range(FRAMES):
            mine = open(os.path.join(ours, "%03d.jpg" % i), "rb").read()
            theirs = os.path.join(folder, "gst-%03d.jpg" % i)
            if header_length(mine) != expected_header:
                print("frame %d: headers of %d bytes, expected %d" % (i, header_length(mine), expected_header))
                failures += 1
            if not os.path.exists(theirs):
                print("frame %d: the depayloader wrote none" % i)
                failures += 1
                continue
            a, b = decode(os.path.join(ours, "%03d.jpg" % i)), decode(theirs)
            if not a or a != b:
                print("frame %d: pixels differ (%d and %d bytes decoded)" % (i, len(a), len(b)))
                failures += 1
            if case.startswith("q50"):
                # ffmpeg numbers its files from 1.
                second = os.path.join(folder, "ff-%03d.jpg" % (i + 1))
                if not os.path.exists(second) or decode(second) != a:
                    print("frame %d: ffmpeg's frame is missing or decodes differently" % i)
                    failures += 1
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
