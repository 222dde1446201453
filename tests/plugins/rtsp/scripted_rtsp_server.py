#!/usr/bin/python3
"""A scripted RTSP server for the replies a well-behaved server never sends.

    scripted_rtsp_server.py [--log FILE] [--port PORT] [--address ADDRESS] [--raw] [--no-mjpg]
                            [--mjls-frame FILE] [--mjls-size WIDTH-HEIGHT] [--server-ports RTP-RTCP]
                            [--refuse-play COUNT]

Listens on PORT of ADDRESS (by default 0 of 127.0.0.1: a free port the system picks; a fixed port
or another address only in a network namespace of the test's own) and prints the port. Every
connection is served on a thread of its own: OPTIONS is answered normally; every other request
picks its reply by the first component of its URL path (DESCRIBE rtsp://127.0.0.1:port/long-line
...), and PLAY, PAUSE and TEARDOWN go by the path that SETUP used. With --log every request is
appended to FILE as it came.

A camera's streams: "/mjls" describes two JPEG-LS formats and "/mjpg" one JPEG format (none with
--no-mjpg); the raw path "/" describes two "FCAM" formats only with --raw, else it is not found.
SETUP of "/mjls/stream=0...", "/mjpg/stream=0..." and "/sid=96" or "/sid=97" is answered like
"ok". No RTP packet is sent, but with --mjls-frame FILE a playing "/mjls" stream sends the
JPEG-LS frame in FILE ten times a second to the client's RTP port, until PAUSE, TEARDOWN or the
end of the connection. With --mjls-size "/mjls" describes one JPEG-LS format of that size instead
(a camera that came back with another size). With --server-ports every SETUP reply that names
server ports names these instead (a camera whose sessions live on other ports than before). With
--refuse-play the first COUNT PLAY requests, on any connection, are answered 503.
"""
import socket
import struct
import sys
import threading
import time

SDP = [
    "v=0",
    "o=- 1 1 IN IP4 127.0.0.1",
    "s=Scripted",
    "t=0 0",
    "m=video 0 RTP/AVP 96",
    "a=rtpmap:96 JPEG/90000",
    "a=framesize:96 640-480",
    "a=control:stream=0",
]


def sdp(lines, end="\r\n"):
    return (end.join(lines) + end).encode()


def media(first, *attributes):
    return SDP[:4] + [first] + list(attributes)


# DESCRIBE cases: (status line, extra header lines, body, how the body goes out)
DESCRIBE = {
    "ok": {},
    "split-body": {"split": True},
    "cseq-lower": {"cseq": "Cseq"},
    "long-body": {"body": b"v=0\r\n" + b"a" * 39995},
    "long-line": {"headers": ["X-Long: " + "x" * 9000]},
    "lf-only": {"body": sdp(SDP, "\n")},
    "savp": {"body": sdp(media("m=video 0 RTP/SAVP 96", "a=rtpmap:96 JPEG/90000"))},
    "no-format": {"body": sdp(media("m=video 0 RTP/AVP"))},
    "short-line": {"body": sdp(media("m=video 0 RTP/AVP 96", "a=rtpmap:96 JPEG/90000", "x",
                                     "m=audio 0 RTP/AVP 0"))},
    "fmtp-tight": {"body": sdp(media("m=video 0 RTP/AVP 96", "a=fmtp:96 width=640;height=480"))},
    "fmtp-blank": {"body": sdp(media("m=video 0 RTP/AVP 96", "a=fmtp:96 width=640; height=480"))},
    "framesize-pt": {"body": sdp(media("m=video 0 RTP/AVP 96 97", "a=framesize:96 640-480"))},
    "framesize-all": {"body": sdp(media("m=video 0 RTP/AVP 96 97", "a=framesize:640-480"))},
    "no-digits": {"status": "RTSP/1.0 OK"},
    "silent": {"silent": True},
    # 253 fillers with CSeq, Content-Type and Content-Length: 256 lines, the most a reply may have.
    "headers-256": {"headers": ["X-Filler-%d: %d" % (i, i) for i in range(253)]},
    "headers-300": {"headers": ["X-Filler-%d: %d" % (i, i) for i in range(297)]},
    "repeated-length": {"headers": ["content-length: 0"]},
    "wrong-type": {"type": "text/plain"},
    "type-case": {"type": "application/SDP"},
    "type-charset": {"type": "application/sdp; charset=utf-8"},
    # The reply one byte at a time, 0.25 s apart: every byte comes well within any receive limit.
    "trickle": {"trickle": 0.25},
    # The whole reply 1.3 s late: after a request that waits 1 s for it has given up.
    "late": {"late": 1.3},
    "close-early": {"close": True},
    # A camera's compressed streams: JPEG-LS in two sizes, JPEG in one.
    "mjls": {"body": sdp(media("m=video 0 RTP/AVP 96 97", "a=rtpmap:96 MJLS/90000", "a=framesize:96 640-480",
                               "a=rtpmap:97 MJLS/90000", "a=framesize:97 320-240"))},
    "mjpg": {},
}

# The raw path "/" of a camera that streams uncompressed frames (--raw).
RAW = {"body": sdp(media("m=video 0 RTP/AVP 96 97", "a=rtpmap:96 FCAM/90000", "a=framesize:96 640-480",
                         "a=rtpmap:97 FCAM/90000", "a=framesize:97 320-240"))}

# SETUP cases: Session value, Transport server part, and the replies that follow. The server ports
# are only text of the reply, read back by the session's parser: the scripted tests start no RTP
# stream, so nothing binds them or sends to them.
SETUP = {
    "ok": {"session": "5678", "ports": ";server_port=7000-7001"},
    "port-alone": {"session": "5678", "ports": ";server_port=6970"},
    "timeout-id": {"session": "1234;timeout=60", "ports": ";server_port=7000-7001",
                   "play-session": "1234;timeout=60"},
    "play-other-id": {"session": "1234", "ports": ";server_port=7000-7001", "play-session": "9999"},
    "no-session": {"session": None},
    "no-server-port": {"session": "5678", "ports": ""},
    "teardown-fails": {"session": "5678", "ports": ";server_port=7000-7001",
                       "teardown": "RTSP/1.0 500 Internal Server Error"},
    # Answers SETUP and PLAY, then nothing more: a server frozen mid-stream.
    "freezes": {"session": "5678", "ports": ";server_port=7000-7001", "frozen-after-play": True},
    # The streams of a camera (DESCRIBE "mjls", "mjpg" and, with --raw, "/").
    "mjls": {"session": "4242", "ports": ";server_port=7000-7001"},
    "mjpg": {"session": "4243", "ports": ";server_port=7000-7001"},
    "sid=96": {"session": "4244", "ports": ";server_port=7000-7001"},
    "sid=97": {"session": "4245", "ports": ";server_port=7000-7001"},
}


class MjlsSender:
    """Sends one JPEG-LS frame over and over as the camera's RTP packets: the first packet of a
    frame carries four bytes of the sender's own before the stream, the last one the marker."""

    def __init__(self, frame, address, port):
        self.frame, self.destination = frame, (address, port)
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        seq, timestamp = 0, 0
        while not self.stop.is_set():
            for at in range(0, len(self.frame), 1400):
                chunk = self.frame[at:at + 1400]
                last = at + 1400 >= len(self.frame)
                header = struct.pack("!BBHII", 0x80, (0x80 if last else 0) | 96, seq & 0xFFFF, timestamp, 0x5EED)
                sock.sendto(header + (b"\0\0\0\0" + chunk if at == 0 else chunk), self.destination)
                seq += 1
            timestamp = (timestamp + 9000) & 0xFFFFFFFF
            self.stop.wait(0.1)  # the camera's frame period
        sock.close()

    def end(self):
        self.stop.set()
        self.thread.join()


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None
        data += chunk
    return data.decode("latin-1")


def header(request, name):
    for line in request.split("\r\n")[1:]:
        key, _, value = line.partition(":")
        if key.strip().lower() == name.lower():
            return value.strip()
    return ""


def case_of(url):
    path = url.split("/", 3)[3] if url.count("/") >= 3 else ""
    return path.split("/")[0]


def answer(conn, status, cseq, lines=(), body=b"", cseq_name="CSeq"):
    head = [status, "%s: %s" % (cseq_name, cseq)] + list(lines)
    if body:
        head.append("Content-Length: %d" % len(body))
    conn.sendall(("\r\n".join(head) + "\r\n\r\n").encode() + body)


def describe(conn, cseq, case):
    spec = DESCRIBE.get(case)
    if case == "" and "--raw" in sys.argv:
        spec = RAW
    if case == "mjpg" and "--no-mjpg" in sys.argv:
        spec = None
    if spec is None:
        answer(conn, "RTSP/1.0 404 Not Found", cseq)
        return True
    if spec.get("silent"):
        time.sleep(30)
        return False
    if spec.get("late"):
        time.sleep(spec["late"])
    body = spec.get("body", sdp(SDP))
    if case == "mjls" and "--mjls-size" in sys.argv:
        size = sys.argv[sys.argv.index("--mjls-size") + 1]
        body = sdp(media("m=video 0 RTP/AVP 96", "a=rtpmap:96 MJLS/90000", "a=framesize:96 " + size))
    head = [spec.get("status", "RTSP/1.0 200 OK"), "%s: %s" % (spec.get("cseq", "CSeq"), cseq),
            "Content-Type: " + spec.get("type", "application/sdp")] + spec.get("headers", [])
    head.append("Content-Length: %d" % len(body))
    text = ("\r\n".join(head) + "\r\n\r\n").encode()
    if spec.get("close"):
        conn.sendall(text + body[: len(body) // 2])
        return False
    if spec.get("trickle"):
        try:
            for i in range(len(text + body)):
                conn.sendall((text + body)[i : i + 1])
                time.sleep(spec["trickle"])
        except OSError:  # the client gave up and closed
            return False
        return True
    if spec.get("split"):
        conn.sendall(text + body[: len(body) // 2])
        time.sleep(0.05)
        conn.sendall(body[len(body) // 2 :])
        return True
    conn.sendall(text + body)
    return True


# PLAY requests still to refuse (--refuse-play), over every connection.
refusals = {"left": int(sys.argv[sys.argv.index("--refuse-play") + 1]) if "--refuse-play" in sys.argv else 0}
refusals_lock = threading.Lock()


def refuse_play():
    with refusals_lock:
        if refusals["left"] <= 0:
            return False
        refusals["left"] -= 1
        return True


def serve(conn, log, mjls_frame):
    state = {"sender": None}
    try:
        serve_requests(conn, log, mjls_frame, state)
    finally:
        if state["sender"]:
            state["sender"].end()


def serve_requests(conn, log, mjls_frame, state):
    setup = None
    with conn:
        while True:
            request = read_request(conn)
            if request is None:
                return
            if log:
                with open(log, "a", newline="") as f:
                    f.write(request)
            method, url = (request.split(" ") + ["", ""])[:2]
            cseq = header(request, "CSeq")
            if method == "OPTIONS":
                answer(conn, "RTSP/1.0 200 OK", cseq,
                       ["Server: TyxScripted/1.0", "Public: OPTIONS, DESCRIBE, SETUP, PLAY, PAUSE, TEARDOWN"])
            elif method == "DESCRIBE":
                if not describe(conn, cseq, case_of(url)):
                    return
            elif method == "SETUP":
                spec = SETUP.get(case_of(url))
                if spec is None:
                    answer(conn, "RTSP/1.0 404 Not Found", cseq)
                    continue
                setup = spec
                client = header(request, "Transport").split("client_port=")[-1]
                state["case"], state["client_rtp"] = case_of(url), int(client.split("-")[0] or 0)
                ports = spec.get("ports", "")
                if ports and "--server-ports" in sys.argv:
                    ports = ";server_port=" + sys.argv[sys.argv.index("--server-ports") + 1]
                lines = ["Transport: RTP/AVP;unicast;client_port=" + client + ports]
                if spec["session"] is not None:
                    lines.append("Session: " + spec["session"])
                answer(conn, "RTSP/1.0 200 OK", cseq, lines)
            elif method in ("PAUSE", "TEARDOWN") and setup is not None and setup.get("frozen-after-play"):
                continue
            elif method == "PLAY" and setup is not None and refuse_play():
                answer(conn, "RTSP/1.0 503 Service Unavailable", cseq)
            elif method in ("PLAY", "PAUSE", "TEARDOWN") and setup is not None:
                session = setup.get("play-session", setup["session"]) if method == "PLAY" else setup["session"]
                status = setup.get("teardown", "RTSP/1.0 200 OK") if method == "TEARDOWN" else "RTSP/1.0 200 OK"
                answer(conn, status, cseq, ["Session: " + session])
                if method != "PLAY" and state["sender"]:
                    state["sender"].end()
                    state["sender"] = None
                elif method == "PLAY" and mjls_frame and state["case"] == "mjls" and not state["sender"]:
                    state["sender"] = MjlsSender(mjls_frame, conn.getpeername()[0], state["client_rtp"])
            else:
                answer(conn, "RTSP/1.0 455 Method Not Valid in This State", cseq)


def main():
    log = sys.argv[sys.argv.index("--log") + 1] if "--log" in sys.argv else None
    mjls_frame = None
    if "--mjls-frame" in sys.argv:
        with open(sys.argv[sys.argv.index("--mjls-frame") + 1], "rb") as f:
            mjls_frame = f.read()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    port = int(sys.argv[sys.argv.index("--port") + 1]) if "--port" in sys.argv else 0
    address = sys.argv[sys.argv.index("--address") + 1] if "--address" in sys.argv else "127.0.0.1"
    listener.bind((address, port))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, log, mjls_frame), daemon=True).start()


if __name__ == "__main__":
    main()
