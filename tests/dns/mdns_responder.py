#!/usr/bin/python3
"""Multicast DNS responders for the namespace tests, run inside a responder namespace.

  mdns_responder.py zeroconf <address> <service> <instance>
      announces one instance with python3-zeroconf on the adapter holding <address>
  mdns_responder.py raw <address> <mode> [name]
      answers every question that arrives on 224.0.0.251:5353 at <address> with a script:
      "now" answers at once (instance [name]), "late" after 150 ms, "malformed" sends a series
      of broken messages and then the valid ones the test expects

Prints "READY" once it answers; runs until it is killed.
"""
import socket
import struct
import sys
import time

GROUP = "224.0.0.251"
PORT = 5353


def name(*labels, tail=b"\x00"):
    out = b""
    for label in labels:
        raw = label if isinstance(label, bytes) else label.encode()
        out += bytes([len(raw)]) + raw
    return out + tail


def pointer(offset):
    return struct.pack("!H", 0xC000 | offset)


QUESTION_OFFSET = 12


def record(owner, rtype, rclass, data, length=None):
    return owner + struct.pack("!HHIH", rtype, rclass, 120, len(data) if length is None else length) + data


def ptr(target, rclass=1):
    return record(pointer(QUESTION_OFFSET), 12, rclass, target)


def a_record(address, length=None):
    return record(name("cam", "local"), 1, 0x8001, socket.inet_aton(address), length)


def message(question, answers, additionals=(), flags=0x8400, counts=None):
    qd, an, ns, ar = counts if counts else (1, len(answers), 0, len(additionals))
    return (struct.pack("!HHHHHH", 0, flags, qd, an, ns, ar) + question + b"".join(answers)
            + b"".join(additionals))


def service_response(question, instance, address):
    return message(question, [ptr(name(instance, tail=pointer(QUESTION_OFFSET)))], [a_record(address)])


def malformed_script(question, address):
    """Broken messages first; then the answers that must be reported, as the test expects them."""
    good = service_response(question, "good-cam", address)
    answer_start = QUESTION_OFFSET + len(question)
    ptr_data = answer_start + 12
    bad = [
        b"",
        good[:5],                                      # header cut
        good[:QUESTION_OFFSET + 3],                    # question name cut
        good[:-2],                                     # A record data cut
        message(question, [ptr(name("x"))], [a_record(address, length=40)]),   # data past the end
        message(question, [ptr(name("x"))], [a_record(address)], counts=(1, 9, 0, 1)),
        message(question, [ptr(name("x"))], [a_record(address)], counts=(0xFFFF,) * 4),
        # owner name of the answer points at itself
        message(question, [record(pointer(answer_start), 12, 1, name("x"))], [a_record(address)]),
        # PTR target points at itself, then one whose tail loops back into itself
        message(question, [ptr(pointer(ptr_data))], [a_record(address)]),
        message(question, [ptr(name("x", tail=pointer(ptr_data)))], [a_record(address)]),
        # label of a reserved type; a query instead of a response; no address; address of 3 bytes
        message(question, [ptr(b"\x81x\x00")], [a_record(address)]),
        message(question, [ptr(name("query"))], [a_record(address)], flags=0),
        message(question, [ptr(name("no-address"))]),
        message(question, [ptr(name("short"))], [record(name("c"), 1, 1, b"\x0a\x00\x00")]),
        # the question's name runs into a compression ring
        struct.pack("!HHHHHH", 0, 0x8400, 1, 0, 0, 0) + pointer(14) + pointer(12),
    ]
    valid = [
        good,
        message(question, [ptr(name(b"cam\x01\xff"))], [a_record(address)]),
        message(question, [ptr(b"\x14cut")], [a_record(address)]),     # label longer than the record
    ]
    return bad + valid


def question_of(data):
    """The first question of a query as bytes (name, type and class), or None."""
    if len(data) < 12 or struct.unpack("!H", data[2:4])[0] & 0x8000:
        return None
    pos = 12
    while pos < len(data) and data[pos] != 0:
        if data[pos] & 0xC0:
            return None
        pos += data[pos] + 1
    if pos + 5 > len(data):
        return None
    return data[12:pos + 5]


def run_raw(address, mode, instance):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("0.0.0.0", PORT))
    membership = socket.inet_aton(GROUP) + socket.inet_aton(address)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    print("READY", flush=True)
    while True:
        data, source = sock.recvfrom(9000)
        question = question_of(data)
        if question is None:
            continue
        if mode == "now":
            script = [service_response(question, instance, address)]
        elif mode == "late":
            time.sleep(0.15)
            script = [service_response(question, instance, address)]
        else:
            script = malformed_script(question, address)
        for packet in script:
            sock.sendto(packet, source)
            time.sleep(0.002)


def run_zeroconf(address, service, instance):
    from zeroconf import IPVersion, ServiceInfo, Zeroconf

    service = service.rstrip(".") + "."
    zc = Zeroconf(interfaces=[address], ip_version=IPVersion.V4Only)
    info = ServiceInfo(service, f"{instance}.{service}", addresses=[socket.inet_aton(address)], port=8554,
                       properties={"model": "test"}, server="thermal-test-cam.local.")
    zc.register_service(info)
    print("READY", flush=True)
    try:
        while True:
            time.sleep(1)
    finally:
        zc.close()


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "zeroconf":
        run_zeroconf(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) >= 4 and sys.argv[1] == "raw":
        run_raw(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else "cam")
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
