#!/usr/bin/python3
"""Our RTCP receiver reports, judged by GStreamer's rtpbin as the sender: a JPEG stream goes
through a relay that drops every 25th packet to the frame probe, whose reports rtpbin takes;
rtpbin's statistics of its own source must show our report blocks (extended highest sequence,
cumulative and fractional loss, LSR), and our BYE must reach it before the probe ends.

    test_rtcp_rtpbin.py <rtp_frame_probe> [--capture]

With --capture, tshark also records our RTCP packets on lo and dissects them: receiver reports,
SDES and BYE must be there, none malformed or in error. Exit 77 (skipped) without tshark or the
right to capture.
"""
import os
import shutil
import socket
import subprocess
import tempfile
import sys
import threading
import time

import gi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import netns  # noqa: E402
import skips  # noqa: E402

gi.require_version("Gst", "1.0")
from gi.repository import GLib, Gst  # noqa: E402

DROP_EVERY = 25


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Relay(threading.Thread):
    """Passes RTP datagrams on, dropping every DROP_EVERY-th; remembers what it passed."""

    def __init__(self, to_port):
        super().__init__(daemon=True)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.settimeout(0.2)
        self.to = ("127.0.0.1", to_port)
        self.passed = []
        self.ssrc = None
        self.forwarding = True
        self.running = True
        self.lock = threading.Lock()

    def run(self):
        count = 0
        while self.running:
            try:
                d = self.sock.recv(65536)
            except socket.timeout:
                continue
            count += 1
            with self.lock:
                if not self.forwarding or (count > 10 and count % DROP_EVERY == 0):
                    continue
                self.passed.append(d[2] << 8 | d[3])
                self.ssrc = int.from_bytes(d[8:12], "big")
                self.sock.sendto(d, self.to)


def start_capture(capture, port):
    """tshark on lo for one UDP port, in step with the run through marker datagrams to a socket of
    the test's own (netns.Capture), and that socket; None, None when it cannot capture."""
    marker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    marker.bind(("127.0.0.1", 0))
    try:
        capture_filter = "udp port %d or udp port %d" % (port, marker.getsockname()[1])
        return netns.Capture(None, "lo", capture_filter, capture, marker.getsockname()), marker
    except netns.SetupError:
        netns.cleanup()
        marker.close()
        return None, None


def dissect(tshark, capture, port):
    fields = subprocess.run(
        [tshark, "-r", capture, "-Y", "udp.port==%d" % port, "-d", "udp.port==%d,rtcp" % port, "-T", "fields",
         "-e", "rtcp.pt",
         "-e", "_ws.malformed", "-e", "_ws.expert.severity"],
        capture_output=True, text=True, timeout=60, check=True).stdout
    types, failures = set(), []
    for line in fields.splitlines():
        pt, malformed, severity = (line.split("\t") + ["", "", ""])[:3]
        types.update(t for t in pt.split(",") if t)
        # Expert severity 0x00800000 is an error.
        if malformed or "8388608" in severity.split(","):
            failures.append("malformed or erroneous RTCP: " + line)
    for wanted in ("201", "202", "203"):
        if wanted not in types:
            failures.append("no RTCP packet of type %s captured (seen %s)" % (wanted, sorted(types)))
    return failures


def main():
    probe = sys.argv[1]
    capture_wanted = "--capture" in sys.argv[2:]
    Gst.init(None)
    rtcp_in = free_port()
    tshark = shutil.which("tshark")
    folder = tempfile.mkdtemp(prefix="tyx-rtcp-capture")
    capture = os.path.join(folder, "rtcp.pcapng")
    dumper, marker = None, None
    if capture_wanted:
        dumper, marker = start_capture(capture, rtcp_in) if tshark else (None, None)
        if not dumper:
            return skips.status("cannot capture on lo with tshark")
    receiver = subprocess.Popen([probe, "MJPG", "/nonexistent", "0", "127.0.0.1", str(rtcp_in)],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        rtp_port, rtcp_port = map(int, receiver.stdout.readline().split())
        relay = Relay(rtp_port)
        relay.start()
        pipeline = Gst.parse_launch(
            "rtpbin name=rtpbin videotestsrc is-live=true ! video/x-raw,width=320,height=240,format=I420,"
            "framerate=30/1 ! jpegenc ! rtpjpegpay ! rtpbin.send_rtp_sink_0 "
            "rtpbin.send_rtp_src_0 ! udpsink host=127.0.0.1 port=%d "
            "rtpbin.send_rtcp_src_0 ! udpsink host=127.0.0.1 port=%d sync=false async=false "
            "udpsrc address=127.0.0.1 port=%d ! rtpbin.recv_rtcp_sink_0"
            % (relay.sock.getsockname()[1], rtcp_port, rtcp_in))
        rtpbin = pipeline.get_by_name("rtpbin")
        session = rtpbin.emit("get-internal-session", 0)
        session.set_property("rtcp-min-interval", 100 * Gst.MSECOND)
        byes = []
        rtpbin.connect("on-bye-ssrc", lambda _bin, _session, ssrc: byes.append(ssrc))
        pipeline.set_state(Gst.State.PLAYING)

        def report_block():
            for source in session.get_property("sources"):
                stats = source.get_property("stats")
                # The report blocks rtpbin took are kept with the source that sent them: ours.
                if not stats.get_value("internal") and stats.get_value("have-rb"):
                    return {k: stats.get_value(k) for k in
                            ("rb-fractionlost", "rb-packetslost", "rb-exthighestseq", "rb-lsr", "rb-ssrc",
                             "rb-round-trip")}
            return None

        context = GLib.MainContext.default()
        fractions = []

        def run_for(seconds):
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                context.iteration(False)
                block = report_block()
                if block:
                    fractions.append(block["rb-fractionlost"])
                time.sleep(0.02)

        run_for(4.0)
        with relay.lock:
            relay.forwarding = False
            passed = list(relay.passed)
        # One more report with nothing new since the last.
        run_for(2.0)
        block = report_block()
        receiver.stdin.close()
        receiver.wait(timeout=10)
        run_for(1.0)
        pipeline.set_state(Gst.State.NULL)
        relay.running = False

        failures = []
        if block is None:
            sys.exit("rtpbin received no report block")
        # Extended sequence numbers of what passed; counting starts with the third packet.
        ext, cycles, last = [], 0, None
        for seq in passed:
            if last is not None and seq < last and last - seq > 30000:
                cycles += 65536
            ext.append(cycles + seq)
            last = seq
        highest = max(ext)
        expected = highest - ext[2] + 1
        lost = expected - (len(passed) - 2)
        if block["rb-exthighestseq"] != highest:
            failures.append("extended highest %d, expected %d" % (block["rb-exthighestseq"], highest))
        if block["rb-packetslost"] != lost:
            failures.append("cumulative lost %d, expected %d" % (block["rb-packetslost"], lost))
        if block["rb-ssrc"] != relay.ssrc:
            failures.append("report block of SSRC %d, the stream's is %d" % (block["rb-ssrc"], relay.ssrc))
        # rtpbin takes the round trip from our LSR and DLSR: an LSR that is not its own sender
        # report's time gives no sensible one (units of 1/65536 s; 5 s is far beyond loopback).
        if block["rb-lsr"] == 0 or block["rb-round-trip"] > 5 * 65536:
            failures.append("LSR %d gives a round trip of %d" % (block["rb-lsr"], block["rb-round-trip"]))
        one_in = 256 // DROP_EVERY
        if not fractions or max(fractions) < one_in // 2 or max(fractions) > 2 * one_in:
            failures.append("fraction lost %s, expected about %d" % (max(fractions or [0]), one_in))
        if block["rb-fractionlost"] != 0:
            failures.append("fraction lost %d after nothing was sent" % block["rb-fractionlost"])
        if len(byes) != 1:
            failures.append("BYEs seen: %s" % byes)
        if dumper:
            dumper.stop()
            dumper = None
            failures += dissect(tshark, capture, rtcp_in)
        for f in failures:
            print(f)
        return 1 if failures else 0
    finally:
        if receiver.poll() is None:
            receiver.kill()
            receiver.wait()
        netns.cleanup()
        if marker:
            marker.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
