#!/usr/bin/python3
"""Reads and drives a window of the wizard through the accessibility bus, as a screen reader does.
TITLE is the window's accessible name: the main window's title, a dialog's caption.

    screen_reader.py TITLE tree             the window's accessible tree: "depth|role|name|states" per line,
                                            the window's own line ending with "|description"
    screen_reader.py TITLE press NAME       the action of the showing push button named NAME
    screen_reader.py TITLE spoken END COUNT STEP...
                                            listens for notifications as a screen reader does (their
                                            showing state set), takes each STEP ("press:NAME" for a push
                                            button, "choose:NAME" for a list item), then prints each
                                            notification's text with its line breaks as "/", one per
                                            line, until COUNT have come or END seconds pass
    screen_reader.py TITLE follow BUTTON BAR END
                                            presses the button named BUTTON, then prints the values of the
                                            showing progress bar named BAR, one per line as they change,
                                            until it reaches 100, goes, or END seconds pass
    screen_reader.py TITLE focus BUTTON NAME END
                                            presses the button named BUTTON, then prints "role|name" of each
                                            object that tells it took the focus (its focus event), until one
                                            named NAME does, or END seconds pass
    screen_reader.py TITLE keyboard XID NAME END
                                            gives the X window XID the keyboard (xdotool, as a desktop gives
                                            it to a window that shows), then prints as "focus" does

Every wait polls its condition within a bound; the exit code is 0 only when the command did its work.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

POLL = 0.05
STATES = [("showing", Atspi.StateType.SHOWING), ("enabled", Atspi.StateType.ENABLED),
          ("focusable", Atspi.StateType.FOCUSABLE), ("focused", Atspi.StateType.FOCUSED),
          ("selected", Atspi.StateType.SELECTED), ("expanded", Atspi.StateType.EXPANDED),
          ("modal", Atspi.StateType.MODAL)]


def find_window(title, bound):
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is None:
                continue
            for j in range(app.get_child_count()):
                window = app.get_child_at_index(j)
                if window is not None and window.get_name() == title:
                    return window
        time.sleep(POLL)
    sys.exit("no accessible window titled %r after %d s" % (title, bound))


def walk(node, depth=0):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield depth, child
        yield from walk(child, depth + 1)


def states_of(node):
    state_set = node.get_state_set()
    return ",".join(name for name, state in STATES if state_set.contains(state))


def find_showing(window, role, name, bound):
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        window.clear_cache()
        for _, node in walk(window):
            if node.get_role_name() == role and node.get_name() == name and \
                    node.get_state_set().contains(Atspi.StateType.SHOWING):
                return node
        time.sleep(POLL)
    sys.exit("no showing %s named %r after %d s" % (role, name, bound))


def choose(window, name):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        window.clear_cache()
        for _, node in walk(window):
            if node.get_role_name() == "list item" and node.get_name() == name:
                action = node.get_action_iface()
                if action is None or not action.do_action(0):
                    sys.exit("the action of %r failed" % name)
                return
        time.sleep(POLL)
    sys.exit("no list item named %r" % name)


def spoken(window, bound, count, steps):
    said = []

    def on_showing(event):
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.NOTIFICATION:
            said.append(event.source.get_name())
            print(said[-1].replace("\n", "/"), flush=True)
            if len(said) >= count:
                Atspi.event_quit()

    listener = Atspi.EventListener.new(on_showing)
    listener.register("object:state-changed:showing")
    for step in steps:
        kind, _, name = step.partition(":")
        if kind == "press":
            press(window, name)
        elif kind == "choose":
            choose(window, name)
        else:
            sys.exit("unknown step %r" % step)

    def give_up():
        Atspi.event_quit()
        return False

    GLib.timeout_add(int(bound * 1000), give_up)
    if len(said) < count:
        Atspi.event_main()
    listener.deregister("object:state-changed:showing")
    if len(said) < count:
        sys.exit("%d of %d notifications within %s s" % (len(said), count, bound))
    return 0


def press(window, name):
    button = find_showing(window, "push button", name, 30)
    action = button.get_action_iface()
    if action is None or action.get_n_actions() < 1 or action.get_action_name(0) != "click":
        sys.exit("%r has no click action" % name)
    if not action.do_action(0):
        sys.exit("the action of %r failed" % name)


def follow_focus(act, name, bound):
    taken = []

    def on_focus(event):
        if event.detail1 == 1:
            taken.append("%s|%s" % (event.source.get_role_name(), event.source.get_name()))
            print(taken[-1], flush=True)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    act()
    context = GLib.MainContext.default()
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline and not any(t.endswith("|" + name) for t in taken):
        while context.pending():
            context.iteration(False)
        time.sleep(POLL)
    listener.deregister("object:state-changed:focused")
    if not any(t.endswith("|" + name) for t in taken):
        sys.exit("no focus event of %r within %s s" % (name, bound))


def main(argv):
    title, command = argv[1], argv[2]
    window = find_window(title, 60)
    if command == "tree":
        print("0|%s|%s|%s|%s" % (window.get_role_name(), window.get_name(), states_of(window),
                                 window.get_description()))
        for depth, node in walk(window):
            print("%d|%s|%s|%s" % (depth + 1, node.get_role_name(), node.get_name(), states_of(node)))
        return 0
    if command == "press":
        press(window, argv[3])
        return 0
    if command == "spoken":
        return spoken(window, float(argv[3]), int(argv[4]), argv[5:])
    if command == "follow":
        bar = find_showing(window, "progress bar", argv[4], 30)
        value = bar.get_value_iface()
        if value is None or value.get_minimum_value() != 0 or value.get_maximum_value() != 100:
            sys.exit("%r has no value from 0 to 100" % argv[4])
        press(window, argv[3])
        deadline = time.monotonic() + float(argv[5])
        last = None
        while time.monotonic() < deadline:
            try:
                states = bar.get_state_set()
                if states.contains(Atspi.StateType.DEFUNCT) or not states.contains(Atspi.StateType.SHOWING):
                    return 0  # the bar went with its page
                current = value.get_current_value()
            except gi.repository.GLib.Error:
                return 0  # the bar went with its page
            if current != last:
                print(int(current), flush=True)
                last = current
            if current >= 100:
                return 0
            time.sleep(POLL)
        sys.exit("the progress bar did not reach 100 within %s s" % argv[5])
    if command == "focus":
        follow_focus(lambda: press(window, argv[3]), argv[4], float(argv[5]))
        return 0
    if command == "keyboard":
        follow_focus(lambda: subprocess.run(["xdotool", "windowfocus", "--sync", argv[3]], check=True),
                     argv[4], float(argv[5]))
        return 0
    sys.exit("unknown command %r" % command)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
