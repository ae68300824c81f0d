"""Bounded waits on a condition for the Wayland walk, as tools/polling gives the C++ tools (they wait
for real processes and windows, never for a fixed time), and the tools it runs."""
import subprocess
import time

POLL = 0.05


class Failure(Exception):
    """The first step that failed."""


def wait(what, bound, condition):
    """Polls condition until it gives something true; fails with "no WHAT after N s" otherwise."""
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure("no %s after %d s" % (what, bound))
        time.sleep(POLL)


def run_tool(argv, bound=60, cwd=None):
    """The tool's output, or None when it failed or ran too long."""
    try:
        done = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=bound)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return done.stdout if done.returncode == 0 else None
