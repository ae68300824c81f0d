#!/usr/bin/python3
"""The headless demo walk-through on Wayland: the same walk as demo-driver's (WalkThrough.cpp), with each
wizard on a headless weston of its own, driven through its accessibility tree (AT-SPI) instead of X clicks,
and each page's screenshot taken by weston's screenshooter.

    walk.py --wizard EXE --request-log FILE --service-files DIR --screenshots DIR --work DIR

Runs in the environment's (temporary) $HOME and $XDG_RUNTIME_DIR, under a session bus (dbus-run-session),
which starts the accessibility bus when the wizard's GTK asks for it. Every wait polls its condition within
a bound; the exit code is 0 only when every step happened.

The compositor is weston's desktop shell without its panel, on an output of exactly the main window's
size, where it places the window at the output's origin: a screenshot of the output is one of the window,
with a dialog over it wherever the shell puts it.
"""
import argparse
import contextlib
import filecmp
import os
import sys
from pathlib import Path

from polling import Failure, run_tool, wait
from records import FolderRecorder, Requests
from wizard import START, TITLE, UNARCHIVE, Wizard

# The versions of the demo service's default scenario, in the order the version list shows them
# (DefaultScenario.h).
FREE = {"row": 0, "id": 101, "file": "VellicorFree.zip", "game_folder": "VellicorFree"}
PAID = {"row": 1, "id": 102, "file": "VellicorDeluxe.7z"}
INSTALLER = {"row": 2, "id": 103, "file": "VellicorSetup.sh", "marker": "VellicorSetup.installed"}
SCENARIO_VERSIONS = 3


class Walk:
    """The demo walk of WalkThrough.cpp: the paid version to the download page at 100 %; at 150 % the
    installer version's open order, the service dialog and the coupon offer on closing, declined; at
    100 % the free version downloaded and extracted, its folder opened; the installer version bought
    with the coupon, downloaded and started."""

    def __init__(self, args):
        self.wizard = args.wizard
        self.requests = Requests(args.request_log)
        self.service_files = Path(args.service_files)
        self.shots = Path(args.screenshots)
        self.work = Path(args.work)
        self.home = Path(os.environ["HOME"])
        self.taken = []

    def run(self):
        self.paid_version_at_100()
        self.installer_version_at_150()
        self.free_version_downloaded_and_extracted()
        self.installer_version_downloaded_with_coupon()

    def paid_version_at_100(self):
        with self.wizard_run("wizard-100.log", 100) as w:
            w.wait_for_catalogue()
            w.shot("01-catalogue")
            w.open_version_list(SCENARIO_VERSIONS)
            w.shot("02-dropbox")
            w.pick_version(PAID["row"], SCENARIO_VERSIONS)
            w.start_version(1)
            w.shot("03-initialising", settled=False)
            self.chose_version(PAID["id"])
            w.wait_for_payment_page()
            w.shot("04-payment")
            print("  (QR code: %s)" % w.payment_qr_text("04-payment"), flush=True)
            w.wait_for_download_page()
            # The paid version's order reports two pending polls before it is paid.
            if w.requests_since_start("/v1/cp") < 3:
                raise Failure("the download page came before the payment was confirmed")
            w.shot("05-download")
            w.close_through_dialogs("06")
            if not (self.home / "Desktop" / (TITLE + ".desktop")).exists():
                raise Failure("no desktop entry was written")

    def installer_version_at_150(self):
        # GTK on Wayland takes the desktop's text scale from GSettings, here a key file of the home's.
        settings = self.config_home() / "glib-2.0" / "settings"
        settings.mkdir(parents=True, exist_ok=True)
        (settings / "keyfile").write_text("[org/gnome/desktop/interface]\ntext-scaling-factor=1.5\n")
        with self.wizard_run("wizard-150.log", 150, {"GSETTINGS_BACKEND": "keyfile"}) as w:
            w.wait_for_catalogue()
            w.shot("08-catalogue-150")
            self.choose_and_start(w, INSTALLER)
            w.wait_for_payment_page()
            w.shot("09-payment-150")
            w.show_service_dialog("10-service-dialog-150")
            w.close_through_dialogs("11-150")

    def free_version_downloaded_and_extracted(self):
        recorder = FolderRecorder(self.home, self.work)
        download = self.download_folder() / FREE["file"]
        with self.wizard_run("wizard-free.log", 100) as w:
            w.wait_for_catalogue()
            self.choose_and_start(w, FREE)
            w.wait_for_download_page()
            w.download("12-free-downloading", UNARCHIVE)
            w.shot("13-free-unarchive")
            self.arrived_intact(FREE["file"])
            w.extract_until_opened(recorder, self.download_folder() / FREE["game_folder"])
            w.shot("14-free-extracted")
            self.extracted_intact(download)
            w.close_through_dialogs("")

    def installer_version_downloaded_with_coupon(self):
        marker = self.download_folder() / INSTALLER["marker"]
        with self.wizard_run("wizard-installer.log", 100) as w:
            w.wait_for_catalogue()
            self.choose_and_start(w, INSTALLER)
            w.wait_for_payment_page()
            w.accept_coupon_on_close(2)
            w.wait_for_download_page()
            w.download("", START)
            w.shot("15-installer-install")
            self.arrived_intact(INSTALLER["file"])
            w.press(w.main, START)
            wait("installer's marker", 30, marker.exists)
            w.close_through_dialogs("")

    @contextlib.contextmanager
    def wizard_run(self, log, scale, env=None):
        """A started wizard on its weston, both ended when the block is left."""
        wizard = Wizard(self, log, scale, env or {})
        try:
            wizard.start()
            yield wizard
        finally:
            wizard.end()

    def config_home(self):
        return Path(os.environ.get("XDG_CONFIG_HOME") or self.home / ".config")

    def download_folder(self):
        """The folder the wizard proposes on a machine with room in the home."""
        return self.home / "GameDownload"

    def choose_and_start(self, w, version):
        """Opens the version list, picks the scenario's version, starts it and checks what was asked."""
        w.open_version_list(SCENARIO_VERSIONS)
        w.pick_version(version["row"], SCENARIO_VERSIONS)
        w.start_version(1)
        self.chose_version(version["id"])

    def chose_version(self, version):
        body = self.requests.last_body("/v1/cv")
        if not isinstance(body, dict) or body.get("versionid") != version:
            raise Failure("the version request did not ask for version %d" % version)

    def arrived_intact(self, name):
        there = self.download_folder() / name
        if not there.is_file() or not filecmp.cmp(there, self.service_files / name, shallow=False):
            raise Failure("%s did not arrive byte for byte in %s" % (name, self.download_folder()))

    def extracted_intact(self, archive):
        """What libarchive's own tool extracts from the same archive lies in the download folder."""
        expected = self.work / ("expected-" + archive.name)
        expected.mkdir(parents=True, exist_ok=True)
        extracted = run_tool(["env", "LC_ALL=C.UTF-8", "bsdtar", "-xf", str(archive), "-C", str(expected)])
        entries = list(expected.rglob("*"))
        if extracted is None or not entries or not all(self.holds(expected, entry) for entry in entries):
            raise Failure(archive.name + " was not extracted as bsdtar extracts it")

    def holds(self, expected, entry):
        """The download folder holds entry of the expected tree: the same folder, or the same bytes."""
        there = self.download_folder() / entry.relative_to(expected)
        if entry.is_dir():
            return there.is_dir()
        return there.is_file() and filecmp.cmp(entry, there, shallow=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option, what in (("--wizard", "the demo wizard"),
                         ("--request-log", "the running demo service's request log"),
                         ("--service-files", "the folder of the files the service serves"),
                         ("--screenshots", "where the screenshots go"),
                         ("--work", "a folder for scratch files and the wizards' output")):
        parser.add_argument(option, required=True, help=what)
    args = parser.parse_args()
    if not os.environ.get("HOME", "").startswith("/") or not os.environ.get("XDG_RUNTIME_DIR"):
        parser.error("HOME and XDG_RUNTIME_DIR must name folders")
    walk = Walk(args)
    failure = None
    try:
        walk.run()
    except Failure as fault:
        failure = str(fault)
    print("screenshots:")
    for shot in walk.taken:
        print("  " + shot)
    print("%d screenshots in %s" % (len(walk.taken), args.screenshots))
    if failure:
        print("walk.py: " + failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
