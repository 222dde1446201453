#!/usr/bin/python3
"""tshark dissects a capture of one session run against GStreamer's RTSP server on loopback and
finds every request, a description, and no malformed RTSP or SDP item.

    test_rtsp_capture.py <rtsp_session_probe>

Exit 77 (skipped) without tshark or without the right to capture on lo.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support", "python"))
import netns  # noqa: E402
import skips  # noqa: E402


def start_server():
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "gst_rtsp_server.py")],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = server.stdout.readline()
    if not line.strip().isdigit():
        server.kill()
        sys.exit("the GStreamer RTSP server did not start")
    return server, int(line)


def main():
    probe = sys.argv[1]
    tshark = shutil.which("tshark")
    if not tshark:
        return skips.status("tshark is missing")
    server, port = start_server()
    try:
        with tempfile.TemporaryDirectory(prefix="tyx-rtsp-capture") as folder:
            capture = os.path.join(folder, "run.pcapng")
            # Marker datagrams to a socket of the test's own bring the capture in step before the
            # run and after it; the dissection below reads the RTSP connection alone.
            marker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            marker.bind(("127.0.0.1", 0))
            capture_filter = "tcp port %d or udp port %d" % (port, marker.getsockname()[1])
            try:
                dumper = netns.Capture(None, "lo", capture_filter, capture, marker.getsockname())
            except netns.SetupError as error:
                netns.cleanup()
                return skips.status("cannot capture on lo (%s)" % error)
            try:
                run = subprocess.run([probe, str(port), "/mjpg"], capture_output=True, text=True, timeout=60)
            finally:
                dumper.stop()
                netns.cleanup()
                marker.close()
            if run.returncode != 0:
                print("probe failed:", run.stdout, run.stderr)
                return 1
            fields = subprocess.run(
                [tshark, "-r", capture, "-Y", "tcp", "-d", "tcp.port==%d,rtsp" % port, "-T", "fields",
                 "-e", "rtsp.method", "-e", "sdp.version", "-e", "_ws.malformed", "-e", "_ws.expert.severity"],
                capture_output=True, text=True, timeout=60, check=True).stdout
    finally:
        server.kill()
        server.wait()
    methods = []
    descriptions = 0
    problems = []
    for line in fields.splitlines():
        method, version, malformed, severity = (line.split("\t") + ["", "", "", ""])[:4]
        if method:
            methods.append(method)
        if version:
            descriptions += 1
        # Expert severity 0x00800000 is an error (0x00600000 a warning, 0x00400000 a note).
        if malformed or "8388608" in severity.split(","):
            problems.append(line)
    # TEARDOWN while playing pauses first. A PLAY the server refused while it was still pausing is
    # sent again: repeated PLAYs count as one.
    methods = [m for i, m in enumerate(methods) if not (m == "PLAY" and i > 0 and methods[i - 1] == "PLAY")]
    expected = ["OPTIONS", "DESCRIBE", "SETUP", "PLAY", "PAUSE", "PLAY", "PAUSE", "TEARDOWN"]
    ok = True
    if methods != expected:
        print("requests seen:", methods, "expected:", expected)
        ok = False
    if descriptions != 1:
        print("descriptions seen:", descriptions)
        ok = False
    if problems:
        print("malformed or erroneous items:", problems)
        ok = False
    print("ok" if ok else "failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
