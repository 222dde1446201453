#!/usr/bin/python3
"""A scripted GVCP device on one address, for what real cameras never do on request. It binds the
fixed GVCP port of that address, so it runs only in a network namespace the test has made
(tests/plugins/gev/ScriptedDevice.h, or a namespace of test_gev_netns.py).

  gvcp_device.py <address> <config.json> <log file> <ready file>

The config holds "registers" ({address: value}), "memory" ({address: hex bytes}) and "rules", each
{"address": a, "kind": k, ...} for reads and writes of that address:
  silent            never answer
  pending  ms       answer PENDING_ACK (time to completion ms), then the answer after ms / 2
  stall    ms every seconds   PENDING_ACK (ms) every `every` ms for `seconds`, never the answer
  flood    every seconds   answers to the previous request id every `every` ms for `seconds`
  short             the answer without its body
  foreign  value    first the answer carrying value from another port, then the answer
  late     value    first an answer to the previous request id carrying value, then the answer
  status   code     answer with that status
  ackcode  code     answer with another answer code
  fixed    value    reads answer value, writes are acknowledged and change nothing
"restart" ({"registers": ..., "rules": [...]}) is what the device comes back with when it is
continued (SIGCONT) after a stop: a camera that restarted with its own defaults.
Every command received is logged as "<command> <request id> <address> <datagram size> <count>",
the count being the byte count a READMEM asks for (0 for other commands).
"discovery" lists the acknowledges sent to a DISCOVERY ({"serial": s} and any of "size", "status",
"ackid", "ip"). "xml" ({"path": p, "name": n, "zip": z}) serves the file at p as the description
at 0x10000 with its URL at 0x200, zipped first (as n inside the archive) when z is true. "events"
lists event ids sent as one EVENT command (acknowledge asked) to the message channel once its port
register is written non-zero. Test packets (unless "testpackets" is false): a write of the packet
size register with bit 31 sends one datagram of the size asked (less the IP and UDP headers) to the
stream destination, fragmentation forbidden; a list of sizes as "testpackets" sends them for those
sizes only.
"""
import io
import json
import signal
import socket
import struct
import sys
import time
import zipfile

IP_MTU_DISCOVER, IP_PMTUDISC_DO = 10, 2


def main():
    address, config_path, log_path, ready_path = sys.argv[1:5]
    config = json.load(open(config_path))
    regs = {int(k, 0): v for k, v in config.get("registers", {}).items()}
    memory = bytearray(0x20000)
    for k, v in config.get("memory", {}).items():
        data = bytes.fromhex(v)
        memory[int(k, 0):int(k, 0) + len(data)] = data
    if "xml" in config:
        serve_description(memory, config["xml"])
    rules = {int(r["address"], 0): r for r in config.get("rules", [])}

    def restarted(*_):
        restart = config.get("restart", {})
        regs.update({int(k, 0): v for k, v in restart.get("registers", {}).items()})
        rules.update({int(r["address"], 0): r for r in restart.get("rules", [])})

    if "restart" in config:
        signal.signal(signal.SIGCONT, restarted)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, 3956))
    log = open(log_path, "w", buffering=1)
    open(ready_path, "w").close()
    deadline = time.monotonic() + float(config.get("lifetime", 60))
    sock.settimeout(0.5)
    stalled = set()
    while time.monotonic() < deadline:
        try:
            data, peer = sock.recvfrom(2048)
        except socket.timeout:
            continue
        if len(data) < 8 or data[0] != 0x42:
            continue
        command, length, req = struct.unpack(">HHH", data[2:8])
        addr = struct.unpack(">I", data[8:12])[0] if len(data) >= 12 else 0
        asked = struct.unpack(">H", data[14:16])[0] if command == 0x84 and len(data) >= 16 else 0
        log.write(f"{command:#06x} {req} {addr:#x} {len(data)} {asked}\n")
        if command == 0x02:
            for answer in config.get("discovery", []):
                sock.sendto(discovery_ack(answer), peer)
            continue
        if len(data) < 12:
            continue
        fixed = rules.get(addr, {}).get("kind") == "fixed"
        if command == 0x80:
            body, ack = struct.pack(">I", rules[addr]["value"] if fixed else regs.get(addr, 0)), 0x81
        elif command == 0x82:
            value = struct.unpack(">I", data[12:16])[0]
            if not fixed:
                regs[addr] = value
            body, ack = b"", 0x83
            answered = config.get("testpackets", True)
            if addr == 0x0D04 and value & 0x80000000 and (
                    answered is True or (isinstance(answered, list) and value & 0xFFFF in answered)):
                test_packet(regs, value & 0xFFFF)
            if addr == 0x0B00 and value != 0 and config.get("events"):
                send_events(address, regs, config["events"])
        elif command == 0x84:
            count = struct.unpack(">H", data[14:16])[0]
            body, ack = struct.pack(">I", addr) + bytes(memory[addr:addr + count]), 0x85
        elif command == 0x86:
            memory[addr:addr + len(data) - 12] = data[12:]
            body, ack = b"", 0x87
        else:
            continue
        rule = rules.get(addr, {})
        kind = rule.get("kind")
        status = 0
        if kind == "silent":
            continue
        if kind == "stall":
            if req in stalled:
                continue  # a retransmission: the stall already answered it
            stalled.add(req)
            for _ in range(int(rule["seconds"] * 1000 / rule["every"])):
                sock.sendto(struct.pack(">HHHHHH", 0, 0x89, 4, req, 0, rule["ms"]), peer)
                time.sleep(rule["every"] / 1000)
            continue
        if kind == "flood":
            # Answers to an older request, without end and never the one awaited.
            stale = struct.pack(">HHHH", 0, ack, len(body), (req - 1) & 0xFFFF) + body
            for _ in range(int(rule["seconds"] * 1000 / rule["every"])):
                sock.sendto(stale, peer)
                time.sleep(rule["every"] / 1000)
            continue
        if kind == "short":
            body = b""
        if kind == "foreign":
            # The awaited answer with another value, from a port other than the device's.
            other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            other.bind((address, 0))
            forged = struct.pack(">I", rule["value"]) if ack == 0x81 else body
            other.sendto(struct.pack(">HHHH", 0, ack, len(forged), req) + forged, peer)
            other.close()
        if kind == "pending":
            sock.sendto(struct.pack(">HHHHHH", 0, 0x89, 4, req, 0, rule["ms"]), peer)
            time.sleep(rule["ms"] / 2000)
        if kind == "late":
            late = struct.pack(">I", rule["value"]) if ack == 0x81 else body
            sock.sendto(struct.pack(">HHHH", 0, ack, len(late), (req - 1) & 0xFFFF) + late, peer)
        if kind == "status":
            status = rule["code"]
        if kind == "ackcode":
            ack = rule["code"]
        sock.sendto(struct.pack(">HHHH", status, ack, len(body), req) + body, peer)


def discovery_ack(answer):
    """A discovery acknowledge, good unless the answer asks for another size, status or id."""
    ack = bytearray(256)
    struct.pack_into(">HHHH", ack, 0, answer.get("status", 0), 3, 248, answer.get("ackid", 1))
    struct.pack_into(">HHI", ack, 8, 2, 0, 0)
    struct.pack_into(">HI", ack, 18, 0x0002, 0x00AABB01)
    ack[44:48] = socket.inet_aton(answer.get("ip", "10.0.0.2"))
    serial = answer["serial"].encode()
    ack[224:224 + len(serial)] = serial
    size = answer.get("size", 256)
    return bytes(ack[:size]) + bytes(max(0, size - 256))


def serve_description(memory, xml):
    data = open(xml["path"], "rb").read()
    name = xml.get("name", "camera.xml")
    if xml.get("zip"):
        archive = io.BytesIO()
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr(name.rsplit(".", 1)[0] + ".xml", data)
        data = archive.getvalue()
    memory[0x10000:0x10000 + len(data)] = data
    url = f"Local:{name};10000;{len(data):X}".encode() + b"\0"
    memory[0x200:0x200 + len(url)] = url


def send_events(address, regs, events):
    dest = socket.inet_ntoa(struct.pack(">I", regs.get(0x0B10, 0)))
    body = b"".join(struct.pack(">HHHHQ", 0, e, 0, 0, 0) for e in events)
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((address, 0))
    s.sendto(struct.pack(">BBHHH", 0x42, 0x01, 0x00C0, len(body), 1) + body, (dest, regs[0x0B00] & 0xFFFF))
    s.close()


def test_packet(regs, size):
    dest = regs.get(0x0D18, 0)
    port = regs.get(0x0D00, 0)
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.IPPROTO_IP, IP_MTU_DISCOVER, IP_PMTUDISC_DO)
    try:
        s.sendto(bytes(size - 28), (socket.inet_ntoa(struct.pack(">I", dest)), port))
    except OSError:
        pass  # larger than the path carries: this size does not arrive
    s.close()


if __name__ == "__main__":
    main()
