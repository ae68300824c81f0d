"""What the Wayland walk reads back: the demo service's request log, and the folders the wizard opened
through the folders' default handler."""
import json
import os
from pathlib import Path


class Requests:
    """The demo service's request log: one JSON object with path and body per line."""

    def __init__(self, log):
        self.log = Path(log)

    def all(self):
        requests = []
        if self.log.exists():
            for line in self.log.read_text(encoding="utf-8").splitlines():
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                if isinstance(entry, dict):
                    requests.append((entry.get("path", ""), entry.get("body", "")))
        return requests

    def count(self, path, first):
        return sum(1 for p, _ in self.all()[first:] if p == path)

    def last_body(self, path):
        bodies = [body for p, body in self.all() if p == path]
        try:
            return json.loads(bodies[-1]) if bodies else None
        except ValueError:
            return None


class FolderRecorder:
    """The folders' default handler in the temporary home, as FolderRecorder.cpp makes it: a script that
    records each folder it is asked to open."""

    DESKTOP_FILE = "vellicor-demo-folder-recorder.desktop"

    def __init__(self, home, work):
        script = work / "open-folder.sh"
        self.record = work / "opened-folders.txt"
        data = Path(os.environ.get("XDG_DATA_HOME") or home / ".local" / "share")
        config = Path(os.environ.get("XDG_CONFIG_HOME") or home / ".config")
        script.write_text("#!/bin/sh\nprintf '%%s\\n' \"$@\" >> '%s'\n" % self.record)
        script.chmod(0o755)
        (data / "applications").mkdir(parents=True, exist_ok=True)
        (data / "applications" / self.DESKTOP_FILE).write_text(
            "[Desktop Entry]\nType=Application\nName=Folder recorder\nExec=%s %%f\n"
            "MimeType=inode/directory;\nNoDisplay=true\n" % script)
        config.mkdir(parents=True, exist_ok=True)
        (config / "mimeapps.list").write_text("[Default Applications]\ninode/directory=%s\n"
                                              % self.DESKTOP_FILE)

    def opened(self):
        return self.record.read_text().splitlines() if self.record.exists() else []
