"""Skips of a test for want of a tool, a peer or a capability of the machine.

    sys.path.insert(0, <tests/support/python>); import skips

A test that cannot run here (a program not installed, a peer that does not start, no network
namespace) is skipped with the reason: a developer running it by hand learns what is missing.
Where everything a test needs is installed (scripts/test sets TYX_REQUIRE_ALL=1 after its setup),
the same skip fails the test instead, with the same reason, since CTest counts a skip as a pass.
Skips that do not mean something is missing (a processor without a vector unit) skip as before.
"""
import os
import sys
import unittest

# The exit status CTest counts as a skip (SKIP_RETURN_CODE of the script tests).
SKIP = 77


def required():
    """Whether every tool, peer and capability a test needs must be there."""
    return os.environ.get("TYX_REQUIRE_ALL", "") not in ("", "0")


def _failure(reason):
    return f"{reason}: TYX_REQUIRE_ALL is set, so what the test needs must be there"


def status(reason):
    """The exit status of a script that cannot run for want of reason, printed: 77 (skipped), or 1
    (failed) when everything is required."""
    if required():
        print(f"FAILED: {_failure(reason)}", flush=True)
        return 1
    print(f"SKIPPED: {reason}", flush=True)
    return SKIP


def exit_skipped(reason):
    """Ends a script that cannot run for want of reason, as status() says."""
    sys.exit(status(reason))


def skip_case(reason):
    """Skips the running unittest case for want of reason (unittest.SkipTest), or fails it when
    everything is required."""
    if required():
        raise AssertionError(_failure(reason))
    raise unittest.SkipTest(reason)
