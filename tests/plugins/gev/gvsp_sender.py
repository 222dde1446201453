#!/usr/bin/python3
"""Sends scripted datagrams on loopback to a stream receiver or a message channel.

  gvsp_sender.py <script> <answers log> <listen seconds>
  gvsp_sender.py flood <source address> <port> <seconds> <counter offset> <hex>...

Each script line is "<source address> <port> <hex bytes>" ("-" for an empty datagram); datagrams
leave in order, each from an ephemeral port of its source address (one socket per address). Then
the answers that arrive at those sockets within the listen time are written to the log, one
"<source address> <hex>" line each. The flood form sends its datagrams round and round for the
given time, each round with the next 16-bit count (from 1) at the counter offset: the block id of
a GVSP packet (2), the request id of a GVCP command (6).
"""
import socket
import sys
import time


def sockets_for(addresses):
    made = {}
    for address in addresses:
        if address not in made:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1 << 20)
            s.bind((address, 0))
            made[address] = s
    return made


def flood(address, port, seconds, offset, datagrams):
    s = sockets_for([address])[address]
    deadline = time.monotonic() + seconds
    count = 0
    while time.monotonic() < deadline:
        count = count % 0xFFFF + 1
        for d in datagrams:
            try:
                s.sendto(d[:offset] + count.to_bytes(2, "big") + d[offset + 2:], ("127.0.0.1", port))
            except OSError:
                pass


def main():
    if sys.argv[1] == "flood":
        flood(sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]),
              [bytes.fromhex(h) for h in sys.argv[6:]])
        return 0
    script, log_path, listen = sys.argv[1], sys.argv[2], float(sys.argv[3])
    lines = [line.split() for line in open(script) if line.strip()]
    made = sockets_for(line[0] for line in lines)
    for address, port, data in lines:
        made[address].sendto(b"" if data == "-" else bytes.fromhex(data), ("127.0.0.1", int(port)))
        # Loopback never loses a datagram to a socket with room; a pause now and then keeps
        # the receiver's queue short.
        time.sleep(0.0005)
    with open(log_path, "w") as log:
        deadline = time.monotonic() + listen
        for s in made.values():
            s.setblocking(False)
        while time.monotonic() < deadline:
            for address, s in made.items():
                try:
                    data = s.recv(2048)
                    log.write(f"{address} {data.hex()}\n")
                except BlockingIOError:
                    pass
            time.sleep(0.005)
    return 0


if __name__ == "__main__":
    sys.exit(main())
