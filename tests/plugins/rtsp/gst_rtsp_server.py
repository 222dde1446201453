#!/usr/bin/python3
"""An RTSP server built from GStreamer's RTSP server library, for the session tests.

    gst_rtsp_server.py [--timeout SECONDS] [--port PORT] [--address ADDRESS] [--save-jpeg FILE]

Listens on PORT of ADDRESS (by default 0 of 127.0.0.1: a free port the system picks; a fixed port
or another address only in a network namespace of the test's own) and prints the port once it is
attached. It mounts "/mjpg" (JPEG pictures of a still test pattern, payload type 96, the caps
adding a-framesize so that the description carries "a=framesize:96 640-480") and "/mjls", "/mjpg-large" (2560x1440, more than the RTP JPEG header
can carry: its description gives the size as "a=x-dimensions:2560,1440") and nothing at "/". With
--timeout every session gets that time-out, which SETUP and PLAY replies then announce as
"id;timeout=N". With --save-jpeg, one picture of the "/mjpg" pipeline's encoder goes to FILE
before the server starts: the JPEG that the stream carries, for a decode of the test's own.
"""
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402

# A still pattern without noise, so that every picture of the stream is the same.
PICTURE = (
    "videotestsrc is-live=true pattern=smpte-rp-219 ! video/x-raw,format=I420,width=640,height=480,framerate=10/1 ! "
    "jpegenc"
)
JPEG = (
    "( " + PICTURE + " ! "
    "rtpjpegpay pt=96 ! capsfilter name=pay0 caps=\"application/x-rtp,a-framesize=(string)640-480\" )"
)
LARGE_JPEG = (
    "( videotestsrc is-live=true ! video/x-raw,format=I420,width=2560,height=1440,framerate=5/1 ! jpegenc ! "
    "rtpjpegpay pt=96 name=pay0 )"
)


def save_jpeg(path):
    pipeline = Gst.parse_launch(PICTURE.replace("is-live=true", "num-buffers=1") + " ! filesink location=" + path)
    pipeline.set_state(Gst.State.PLAYING)
    message = pipeline.get_bus().timed_pop_filtered(20 * Gst.SECOND, Gst.MessageType.EOS | Gst.MessageType.ERROR)
    pipeline.set_state(Gst.State.NULL)
    if message is None or message.type != Gst.MessageType.EOS:
        sys.exit("could not save the picture")


def main():
    timeout = int(sys.argv[sys.argv.index("--timeout") + 1]) if "--timeout" in sys.argv else 0
    port = int(sys.argv[sys.argv.index("--port") + 1]) if "--port" in sys.argv else 0
    Gst.init(None)
    if "--save-jpeg" in sys.argv:
        save_jpeg(sys.argv[sys.argv.index("--save-jpeg") + 1])
    server = GstRtspServer.RTSPServer()
    address = sys.argv[sys.argv.index("--address") + 1] if "--address" in sys.argv else "127.0.0.1"
    server.set_address(address)
    server.set_service(str(port))
    if timeout:
        # Every new session of every client gets the time-out.
        def client_connected(_server, client):
            client.connect("new-session", lambda _client, session: session.set_timeout(timeout))

        server.connect("client-connected", client_connected)
    mounts = server.get_mount_points()
    for path, launch in (("/mjpg", JPEG), ("/mjls", JPEG), ("/mjpg-large", LARGE_JPEG)):
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch(launch)
        mounts.add_factory(path, factory)
    if server.attach(None) == 0:
        sys.exit("could not attach the server")
    print(server.get_bound_port(), flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
