"""Network namespaces and veth pairs that a script test builds and removes.

    sys.path.insert(0, <tests/support/python>); import netns

Every name carries the test's prefix (with its process id), so tests running at the same time
never meet; `cleanup` kills the processes started in them and deletes the namespaces, also on
SIGTERM and SIGINT. `run` is a script test's main: root is needed, a network that cannot be built
skips the test (77), a failed expectation fails it (1).

`isolate` moves the script itself into a network namespace of its own with only loopback up, for
a peer on a fixed port of 127.0.0.1 (a camera's control port): the namespace has no name to
collide with and the kernel removes it when the script and its children end, however they end.
"""
import ctypes
import os
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skips  # noqa: E402

SKIP = skips.SKIP


class SetupError(Exception):
    """The test network cannot be built here: the test is skipped, not failed."""


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)


def skip(reason):
    """Ends the script as skipped for want of reason (failed where everything is required)."""
    skips.exit_skipped(reason)


def ip(*args, check=True):
    return subprocess.run(["ip", *args], check=check, capture_output=True, text=True, timeout=20)


namespaces = []
processes = []


def add_namespace(ns):
    try:
        ip("netns", "add", ns)
        namespaces.append(ns)
        ip("-n", ns, "link", "set", "lo", "up")
        subprocess.run(["ip", "netns", "exec", ns, "true"], check=True, capture_output=True, timeout=20)
    except (OSError, subprocess.CalledProcessError) as error:
        raise SetupError(f"cannot create network namespace {ns}: {getattr(error, 'stderr', '') or error}")


def veth(ns_a, if_a, cidr_a, ns_b, if_b, cidr_b, mtu=None, mac_a=None, mac_b=None):
    """A veth pair from ns_a to ns_b, each end with its address (or none), up."""
    try:
        ip("-n", ns_a, "link", "add", if_a, "type", "veth", "peer", "name", if_b, "netns", ns_b)
    except (OSError, subprocess.CalledProcessError) as error:
        raise SetupError(f"cannot create a veth pair: {getattr(error, 'stderr', '') or error}")
    for ns, name, cidr, mac in ((ns_a, if_a, cidr_a, mac_a), (ns_b, if_b, cidr_b, mac_b)):
        if mac:
            ip("-n", ns, "link", "set", name, "address", mac)
        if mtu:
            ip("-n", ns, "link", "set", name, "mtu", str(mtu))
        if cidr:
            ip("-n", ns, "addr", "add", cidr, "dev", name)
        ip("-n", ns, "link", "set", name, "up")


CLONE_NEWNET = 0x40000000
isolated = False


def isolate():
    """This process, and every process it starts afterwards, in a network namespace of its own
    with loopback up (once: later calls keep it); SetupError when one cannot be made."""
    global isolated
    if isolated:
        return
    if os.geteuid() != 0:
        raise SetupError("a network namespace needs root")
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNET) != 0:
        raise SetupError(f"unshare(CLONE_NEWNET): {os.strerror(ctypes.get_errno())}")
    try:
        ip("link", "set", "lo", "up")
    except (OSError, subprocess.CalledProcessError) as error:
        raise SetupError(f"cannot bring loopback up: {getattr(error, 'stderr', '') or error}")
    isolated = True


def isolate_or_skip():
    """isolate(), or exits 77 (skipped) with the reason."""
    try:
        isolate()
    except SetupError as error:
        skip(str(error))


def udp_bound(port, pid="self"):
    """Whether a UDP socket of the network namespace of process pid is bound to port."""
    for table in ("udp", "udp6"):
        try:
            with open(f"/proc/{pid}/net/{table}") as f:
                rows = f.read().splitlines()[1:]
        except OSError:
            continue
        if any(int(row.split()[1].rsplit(":", 1)[1], 16) == port for row in rows):
            return True
    return False


def wait_for_udp_port(port, proc=None, timeout=20.0):
    """Waits until a UDP socket is bound to port (a peer ready to answer) in the namespace of proc
    (a process `start` began, or one of this namespace), or of this process without one; False
    when the time-out passes or proc ends first."""
    pid = proc.pid if proc is not None else "self"
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc is not None and proc.poll() is not None:
            return False
        if udp_bound(port, pid):
            return True
        time.sleep(0.02)
    return False


# Sends a marker datagram every 20 ms for 20 s at most: argv[1] address, argv[2] port.
_MARKER = ("import socket, sys, time\n"
           "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
           "for _ in range(1000):\n"
           "    s.sendto(b'tyx capture marker', (sys.argv[1], int(sys.argv[2])))\n"
           "    time.sleep(0.02)\n")


class Capture:
    """tshark on an interface of namespace ns (None: this process's), writing path (flushed packet
    by packet). A capture
    is in step once a marker datagram, sent from ns to marker_to (address, port: a destination
    that leaves by the interface and that the capture filter passes), has reached the file: then
    every packet sent before it is there too. The capture is in step when it returns, and stop()
    brings it in step again before it ends tshark."""

    def __init__(self, ns, interface, capture_filter, path, marker_to, timeout=30.0):
        self.ns, self.path, self.marker_to = ns, path, marker_to
        self.proc = start(ns, ["tshark", "-i", interface, "-f", capture_filter, "-w", path],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not self.sync(timeout):
            raise SetupError(f"tshark keeps no packets on {interface}")

    def _size(self):
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def sync(self, timeout=30.0):
        """Sends markers until one is in the file; False when none arrives within timeout."""
        sender = start(self.ns, [sys.executable, "-c", _MARKER, self.marker_to[0], str(self.marker_to[1])],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            before = None
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline and self.proc.poll() is None:
                size = self._size()
                if before is None and size > 0:
                    before = size  # the file's header, and perhaps packets already kept
                elif before is not None and size > before:
                    return True
                time.sleep(0.02)
            return False
        finally:
            sender.kill()
            sender.wait(timeout=5)

    def stop(self):
        if self.proc.poll() is None:
            self.sync()
            self.proc.send_signal(signal.SIGINT)
            self.proc.wait(timeout=20)


def start(ns, argv, **popen):
    """A process inside ns (None: this process's own namespace), killed by cleanup."""
    proc = subprocess.Popen(["ip", "netns", "exec", ns, *argv] if ns else argv, **popen)
    processes.append(proc)
    return proc


def wait_for_line(proc, wanted, timeout=20.0):
    """Reads proc's standard output (text, piped) until a line equal to wanted; False otherwise."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stdout], [], [], 0.2)
        if ready:
            line = proc.stdout.readline()
            if line.strip() == wanted:
                return True
            if not line:
                return False
        if proc.poll() is not None:
            return False
    return False


def read_line(stream, timeout=20.0):
    """One line of a child's piped output, read byte by byte from its descriptor so that nothing
    after it waits in a reader's buffer (a later communicate() reads the rest); "" at its end or
    when timeout passes first."""
    deadline = time.monotonic() + timeout
    line = b""
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            return ""
        byte = os.read(stream.fileno(), 1)
        if not byte:
            break
        line += byte
    return line.decode(errors="replace")


def cleanup():
    for proc in processes:
        if proc.poll() is None:
            proc.kill()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
    processes.clear()
    for ns in reversed(namespaces):
        ip("netns", "del", ns, check=False)
    namespaces.clear()


def _on_signal(signum, frame):
    cleanup()
    sys.exit(1)


def run(scenarios, doc, first_namespace=None):
    """Runs the scenario named by argv[1]; first_namespace is made before it when given."""
    if len(sys.argv) != 2 or sys.argv[1] not in scenarios:
        print(doc, file=sys.stderr)
        return 2
    return run_one(scenarios[sys.argv[1]], first_namespace)


def run_one(body, first_namespace=None):
    """Runs body() as a script test's whole main; first_namespace is made before it when given."""
    if os.geteuid() != 0:
        skip("network namespaces need root")
    signal.signal(signal.SIGTERM, _on_signal)
    signal.signal(signal.SIGINT, _on_signal)
    try:
        if first_namespace:
            add_namespace(first_namespace)
        body()
    except SetupError as error:
        cleanup()
        skip(str(error))
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        cleanup()
    print("PASSED")
    return 0
