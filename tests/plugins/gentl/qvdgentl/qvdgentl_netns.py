#!/usr/bin/python3
"""Runs the address-forcing program in a network namespace that this script creates and removes.

  qvdgentl_netns.py <program> <resource-tree test server>

The namespace has one veth pair; its first end holds 192.168.1.10/24 and 10.77.0.1/24, with ARP
entries planted for 192.168.1.100 and for every other host number of 10.77.0.0/24, so that the
free-address search finds 192.168.1.254 and nothing next to 10.77.0.1. Nothing touches the host's
own adapters. The resource-tree test server serves an empty database on the namespace's
127.0.0.1 at the tree's own port 22136, which no other test can hold there. Exits 77 (skipped)
where namespaces cannot be made.
"""
import os
import select
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
import netns  # noqa: E402
from netns import Failure, expect  # noqa: E402

NS = f"tyxqvd{os.getpid()}"


def address_forcing(program, tree_server):
    netns.veth(NS, "qv0", "192.168.1.10/24", NS, "qv1", None)
    netns.ip("-n", NS, "addr", "add", "10.77.0.1/24", "dev", "qv0")
    planted = ["192.168.1.100"] + [f"10.77.0.{host}" for host in range(2, 255)]
    batch = "".join(f"neigh add {address} lladdr 02:00:00:00:{i // 256:02x}:{i % 256:02x} dev qv0 nud permanent\n"
                    for i, address in enumerate(planted))
    subprocess.run(["ip", "-n", NS, "-batch", "-"], input=batch, check=True, capture_output=True, text=True,
                   timeout=20)
    with tempfile.TemporaryDirectory(prefix="tyxqvd") as scratch:
        server = netns.start(NS, [tree_server, "--db", os.path.join(scratch, "tree.resdb"), "--tcp", "--port",
                                  "22136"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        try:
            # Byte by byte, so that nothing waits in a reader's buffer while select() waits.
            output = b""
            while not output.endswith(b"ready\n"):
                if not select.select([server.stdout], [], [], 20)[0]:
                    raise Failure("the resource-tree test server did not start")
                byte = os.read(server.stdout.fileno(), 1)
                expect(byte, "the resource-tree test server ended")
                output += byte
            result = subprocess.run(["ip", "netns", "exec", NS, program], timeout=120)
            expect(result.returncode == 0, f"{program} exited with {result.returncode}")
        finally:
            server.stdin.close()
            try:
                server.wait(timeout=20)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    return netns.run_one(lambda: address_forcing(sys.argv[1], sys.argv[2]), NS)


if __name__ == "__main__":
    sys.exit(main())
