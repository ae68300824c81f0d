"""A headless weston for one wizard of the Wayland walk, and screenshots of its output."""
import os
import shutil
import socket
import subprocess
import tempfile
from pathlib import Path

from polling import Failure, wait

SOCKET = "wayland-vellicor-demo"


class Weston:
    """weston, headless, with the desktop shell on one output of the given size; --debug lets
    weston-screenshooter take the output, which the pixman renderer draws (the default draws nothing)."""

    # No panel, no lock screen, and windows that show and go at once, without the shell's fades.
    CONFIG = ("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\nanimation=none\n"
              "close-animation=none\nstartup-animation=none\nfocus-animation=none\n")

    def __init__(self, size, work, name):
        runtime = Path(os.environ["XDG_RUNTIME_DIR"])
        self.socket = runtime / SOCKET
        config = work / "weston.ini"
        config.write_text(self.CONFIG)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "WAYLAND_DEBUG")}
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--shell=desktop-shell.so",
             "--width=%d" % size[0], "--height=%d" % size[1], "--socket=" + SOCKET, "--config=%s" % config,
             "--debug"],
            env=env, stdout=open(work / (name + ".weston.log"), "w"), stderr=subprocess.STDOUT)
        wait("weston on " + str(self.socket), 20, self.accepts)

    def accepts(self):
        if self.process.poll() is not None:
            raise Failure("weston ended at its start")
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
            try:
                client.connect(str(self.socket))
            except OSError:
                return False
        return True

    def screenshot(self, path):
        """The output as a PNG at path. The screenshooter names its file by the time, in its folder."""
        with tempfile.TemporaryDirectory(dir=path.parent) as folder:
            env = dict(os.environ, WAYLAND_DISPLAY=SOCKET)
            done = subprocess.run(["weston-screenshooter"], cwd=folder, env=env, timeout=30,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shots = list(Path(folder).glob("*.png"))
            if done.returncode != 0 or len(shots) != 1:
                return False
            shutil.move(str(shots[0]), str(path))
        return True

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
