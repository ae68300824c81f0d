"""One run of the real demo wizard on its own weston, driven through its accessible tree (AT-SPI) by the
names, roles, states and actions the wizard gives its controls."""
import os
import subprocess
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from polling import Failure, run_tool, wait  # noqa: E402
from weston import SOCKET, Weston  # noqa: E402

TITLE = "Vellicor-安装向导"
SKIN_LAYOUTS = Path(__file__).resolve().parents[3] / "skin" / "layouts"

# The controls by their accessible names: a button's is its layout tooltip.
VERSION_BOX = "选择游戏版本"
START = "安装游戏"  # ButtonInit on page 1 and ButtonInstall on page 5 alike
DOWNLOAD = "下载游戏"
UNARCHIVE = "解压游戏"
CLOSE = "关闭"
OK = "确定"
TAKE_COUPON = "领取优惠券"
SERVICE = "联系客服"
QR_CODE = "支付二维码"
PROGRESS = "下载进度"
CLOSE_CAPTION = "温馨提示"


def layout_size(layout):
    """A window's size at 100 %, as its skin layout gives it."""
    width, height = ElementTree.parse(SKIN_LAYOUTS / layout).getroot().get("size").split(",")
    return int(width), int(height)


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except GLib.Error:
        return False


def descendants(node):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            yield child
            yield from descendants(child)


def act(node, name):
    """The node's first action, its click."""
    try:
        done = node.get_n_actions() >= 1 and node.do_action(0)
    except GLib.Error:
        done = False
    if not done:
        raise Failure("the click action of %r failed" % name)


def role_and_name(node):
    try:
        return node.get_role_name(), node.get_name()
    except GLib.Error:
        return None, None


class Wizard:
    """One run of the real demo wizard on weston, driven through its accessible tree."""

    def __init__(self, walk, log, scale, env):
        self.walk = walk
        self.requests = walk.requests
        self.log = log
        self.scale = scale
        self.env = env
        width, height = layout_size("MainWindow.xml")
        self.size = (width * scale // 100, height * scale // 100)
        self.weston = None
        self.process = None
        self.main = None
        self.last_shot = None

    def start(self):
        """Starts weston and the wizard, and waits for the main window at its scale. The service's log may
        already hold the requests of earlier runs: what this run asks for is counted from here on."""
        self.first_request = len(self.requests.all())
        self.weston = Weston(self.size, self.walk.work, self.log)
        wizard_env = {k: v for k, v in os.environ.items()
                      if k not in ("DISPLAY", "NO_AT_BRIDGE", "WAYLAND_DEBUG")}
        wizard_env.update(GDK_BACKEND="wayland", WAYLAND_DISPLAY=SOCKET, **self.env)
        self.process = subprocess.Popen([self.walk.wizard], env=wizard_env,
                                        stdout=open(self.walk.work / self.log, "w"), stderr=subprocess.STDOUT)
        self.main = self.window("frame", TITLE, 60)
        shown = self.main.get_size()
        if (shown.x, shown.y) != self.size:
            raise Failure("the wizard came up at %dx%d instead of %dx%d (%d %%)"
                          % (shown.x, shown.y, self.size[0], self.size[1], self.scale))

    def end(self):
        """Ends what is left of the run: the wizard when a step failed, and weston."""
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.weston is not None:
            self.weston.stop()

    # Finding things in the tree.

    def application(self):
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def windows(self):
        """The wizard's showing windows, none once it has gone."""
        app = self.application()
        if app is None:
            return []
        try:
            found = [app.get_child_at_index(i) for i in range(app.get_child_count())]
        except GLib.Error:
            return []
        return [window for window in found if window is not None and showing(window)]

    def find_window(self, role, name):
        return next((w for w in self.windows() if role_and_name(w) == (role, name)), None)

    def window(self, role, name, bound):
        if self.process.poll() is not None:
            raise Failure("the wizard ended (exit code %d) before its %s %r" % (self.process.returncode,
                                                                                role, name))
        return wait("%s %r of the wizard" % (role, name), bound, lambda: self.find_window(role, name))

    def showing_control(self, window, role, name):
        window.clear_cache()
        for node in descendants(window):
            if role_and_name(node) == (role, name) and showing(node):
                return node
        return None

    def control(self, window, role, name, bound=30):
        return wait("showing %s %r" % (role, name), bound, lambda: self.showing_control(window, role, name))

    def press(self, window, name):
        act(self.control(window, "push button", name), name)

    def version_box(self):
        return self.control(self.main, "combo box", VERSION_BOX)

    # The requests of this run.

    def requests_since_start(self, path):
        return self.requests.count(path, self.first_request)

    def wait_for_requests(self, path, count, bound):
        wait("%d × %s request of this run" % (count, path), bound,
             lambda: self.requests_since_start(path) >= count)

    # The steps of the walk, as DemoWizard names them.

    def shot(self, name, settled=True):
        """The output as <name>.png, once the wizard has drawn what its accessible tree already tells: each
        page of a run looks unlike the one shot before it, and a page that does not move (settled) shows
        the same twice in a row."""
        path = self.walk.shots / (name + ".png")
        previous, last = self.last_shot, [None]

        def drawn():
            if not self.weston.screenshot(path):
                raise Failure("no screenshot " + path.name)
            picture = path.read_bytes()
            steady = not settled or picture == last[0]
            last[0] = picture
            return picture != previous and steady
        wait("new picture for " + path.name, 10, drawn)
        self.last_shot = last[0]
        self.walk.taken.append(path.name)

    def wait_for_catalogue(self):
        self.wait_for_requests("/v1/all", 1, 60)
        self.control(self.main, "push button", START, 60)

    def open_version_list(self, versions):
        box = self.version_box()
        self.version_items(box, versions)
        act(box, VERSION_BOX)
        wait("open version list", 30, lambda: self.expanded(box))

    def pick_version(self, row, versions):
        """Presses the row's item; the combo's selection (AtkSelection) then holds that item and the list
        closes."""
        box = self.version_box()
        items = self.version_items(box, versions)
        chosen = items[row].get_name()
        act(items[row], chosen)
        wait("version %r selected in the closed version box" % chosen, 30,
             lambda: not self.expanded(box) and self.selected(box) == chosen)
        self.control(self.main, "push button", START)

    def version_items(self, box, versions):
        """The box's list items, which must be the scenario's `versions`."""
        items = self.items(box)
        if len(items) != versions:
            raise Failure("the version box lists %d versions instead of %d" % (len(items), versions))
        return items

    @staticmethod
    def items(box):
        box.clear_cache()
        return [node for node in descendants(box) if role_and_name(node)[0] == "list item"]

    @staticmethod
    def expanded(box):
        try:
            return box.get_state_set().contains(Atspi.StateType.EXPANDED)
        except GLib.Error:
            return False

    @staticmethod
    def selected(box):
        box.clear_cache()
        try:
            return box.get_selected_child(0).get_name() if box.get_n_selected_children() == 1 else None
        except GLib.Error:
            return None

    def start_version(self, count):
        self.press(self.main, START)
        self.wait_for_requests("/v1/cv", count, 30)
        wait("initialisation page", 30, lambda: self.showing_control(self.main, "push button", START) is None)

    def wait_for_payment_page(self):
        self.control(self.main, "image", QR_CODE, 60)

    def payment_qr_text(self, shot):
        text = run_tool(["zbarimg", "--quiet", "--raw", str(self.walk.shots / (shot + ".png"))])
        if not text or len(text.strip().splitlines()) != 1:
            raise Failure("the payment page's QR code does not decode")
        return text.strip()

    def wait_for_download_page(self):
        self.control(self.main, "push button", DOWNLOAD, 90)

    def show_service_dialog(self, shot):
        self.press(self.main, SERVICE)
        dialog = self.window("dialog", self.dialog_named(SERVICE), 30)
        self.control(dialog, "push button", OK)
        if shot:
            self.shot(shot)
        self.press(dialog, OK)
        wait("closed service dialog", 30, lambda: not showing(dialog))

    def dialog_named(self, opened_by):
        """The accessible name of the one dialog that shows, once the button opened_by opened it."""
        def name():
            return next((role_and_name(w)[1] for w in self.windows() if role_and_name(w)[0] == "dialog"), None)
        return wait("dialog after %r" % opened_by, 30, name)

    def confirm_close(self, prefix):
        self.press(self.main, CLOSE)
        dialog = self.window("dialog", CLOSE_CAPTION, 30)
        self.control(dialog, "push button", OK)
        if prefix:
            self.shot(prefix + "-close-dialog")
        self.press(dialog, OK)

    def coupon_dialog(self):
        """The dialog that offers the coupon, when it shows."""
        return next((w for w in self.windows() if role_and_name(w)[0] == "dialog" and
                     self.showing_control(w, "push button", TAKE_COUPON) is not None), None)

    def close_through_dialogs(self, prefix):
        self.confirm_close(prefix)
        found = wait("end of the wizard or coupon offer", 60,
                     lambda: self.process.poll() is not None or self.coupon_dialog())
        if self.process.poll() is None:
            if prefix:
                self.shot(prefix + "-coupon-dialog")
            self.press(found, CLOSE)
        self.wait_for_end()

    def accept_coupon_on_close(self, count):
        self.confirm_close("")
        coupon = wait("coupon offer", 30, self.coupon_dialog)
        self.press(coupon, TAKE_COUPON)
        self.wait_for_requests("/v1/cv", count, 30)

    def wait_for_end(self):
        try:
            code = self.process.wait(60)
        except subprocess.TimeoutExpired:
            raise Failure("the wizard did not end")
        if code != 0:
            raise Failure("the wizard ended with exit code %d" % code)
        requests = self.requests.all()
        if not requests or requests[-1][0] != "/v1/rp":
            raise Failure("the run report was not the last request")

    def download(self, during_shot, page_button):
        bar = self.control(self.main, "progress bar", PROGRESS)
        if self.moved(bar):
            raise Failure("the progress bar does not start empty")
        self.press(self.main, DOWNLOAD)
        if during_shot:
            wait("download progress", 60, lambda: self.moved(bar))
            self.shot(during_shot, settled=False)
        self.control(self.main, "push button", page_button, 120)

    @staticmethod
    def moved(bar):
        try:
            return bar.get_current_value() > 0
        except GLib.Error:
            return True  # the bar went with its page: the download has ended

    def extract_until_opened(self, recorder, game_folder):
        self.press(self.main, UNARCHIVE)
        wait("game folder opened", 120, lambda: str(game_folder) in recorder.opened())
