#!/usr/bin/env python3
"""The far end of a grabber test's serial line.

usage: serial_peer.py <tty> <ready-file> echo        answers every byte with itself
       serial_peer.py <tty> <ready-file> silence     reads and drops every byte
       serial_peer.py <tty> <ready-file> restree <server> <db>
                                                     runs restree-testserver on the line until
                                                     this script is stopped
"""
import signal
import subprocess
import sys

import serial


def main():
    tty, ready, mode = sys.argv[1:4]
    if mode == "restree":
        server = subprocess.Popen([sys.argv[4], "--db", sys.argv[5], "--serial", tty],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

        def stop(*_):
            server.stdin.close()
            server.wait(timeout=10)
            sys.exit(0)

        signal.signal(signal.SIGTERM, stop)
        while server.stdout.readline().strip() != "ready":
            if server.poll() is not None:
                sys.exit(1)
        open(ready, "w").close()
        server.wait()
        return
    line = serial.Serial(tty, 115200, timeout=0.05)
    open(ready, "w").close()
    while True:
        data = line.read(256)
        if data and mode == "echo":
            line.write(data)


if __name__ == "__main__":
    main()
