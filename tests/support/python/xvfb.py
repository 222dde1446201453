#!/usr/bin/python3
"""Runs a command with an Xvfb server of its own, as `xvfb-run -a -s <server arguments>` does, but
with the display number chosen by the server itself (-displayfd): xvfb-run -a picks the first
number without a lock file in /tmp and starts the server there afterwards, so that runs starting
at the same moment can meet on one display, and a program then connects to another run's server
(and is refused its cookie). Exits with the command's status; 77 (skipped, see skips.py) without Xvfb or xauth.

    xvfb.py [-s "<server arguments>"] <command> [arguments...]

The server reads its cookie from an authority file of the run's scratch folder and the command
finds it through XAUTHORITY; the server ends with the command.
"""
import ctypes
import os
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import skips  # noqa: E402

DEFAULT_SERVER_ARGUMENTS = "-screen 0 1280x1024x24"
# Upper bound of the server's start-up; it ends as soon as the server names its display.
START_TIMEOUT = 60
PR_SET_PDEATHSIG = 1


def read_display(descriptor, server):
    """The display number that the server writes to descriptor once it accepts connections."""
    text = b""
    while not text.endswith(b"\n"):
        ready, _, _ = select.select([descriptor], [], [], START_TIMEOUT)
        chunk = os.read(descriptor, 64) if ready else b""
        if not chunk:
            server.kill()
            raise RuntimeError(f"Xvfb named no display within {START_TIMEOUT} s (status {server.wait()})")
        text += chunk
    return text.decode().strip()


def end_with_parent():
    """In the server's process before it starts: it gets SIGTERM once the process that started it
    has gone, so that a run killed at its time-out leaves no server behind."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def run(command, server_arguments=DEFAULT_SERVER_ARGUMENTS, env=None):
    """Runs command (a list) with DISPLAY and XAUTHORITY of a new Xvfb server; answers its status."""
    with tempfile.TemporaryDirectory(prefix="tyx-xvfb-") as folder:
        cookie = secrets.token_hex(16)
        # The server takes every cookie of its file, whatever display the entry names.
        server_authority = os.path.join(folder, "server")
        client_authority = os.path.join(folder, "client")
        for authority in (server_authority, client_authority):
            open(authority, "wb").close()
        subprocess.run(["xauth", "-q", "-f", server_authority, "add", ":0", ".", cookie], check=True, timeout=30)
        read_end, write_end = os.pipe()
        with open(os.path.join(folder, "xvfb.log"), "wb") as log:
            server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-auth",
                                       server_authority, *server_arguments.split()],
                                      pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                      preexec_fn=end_with_parent)
        os.close(write_end)
        try:
            try:
                display = ":" + read_display(read_end, server)
            finally:
                os.close(read_end)
            subprocess.run(["xauth", "-q", "-f", client_authority, "add", display, ".", cookie], check=True,
                           timeout=30)
            environment = dict(env if env is not None else os.environ, DISPLAY=display,
                               XAUTHORITY=client_authority)
            return subprocess.run(command, env=environment).returncode
        finally:
            server.terminate()
            try:
                server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


def main():
    arguments = sys.argv[1:]
    server_arguments = DEFAULT_SERVER_ARGUMENTS
    if arguments[:1] == ["-s"] and len(arguments) >= 2:
        server_arguments, arguments = arguments[1], arguments[2:]
    if not arguments:
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in ("Xvfb", "xauth") if shutil.which(tool) is None]
    if missing:
        return skips.status(", ".join(missing) + " missing")
    return run(arguments, server_arguments)


if __name__ == "__main__":
    sys.exit(main())
