#!/usr/bin/python3
"""Reads the program's open skinned question over AT-SPI, as a screen reader does.

usage: a11y_popups.py question
Prints the name of the question's answer that has the focus; exits 1 when no question is open
or none of its answers has the focus.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def wait(condition, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = condition()
            if value:
                return value
        except gi.repository.GLib.Error:
            pass
        time.sleep(0.2)
    return None


def question():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != "kov-glide":
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is not None and window.get_role() == Atspi.Role.DIALOG and window.get_child_count() >= 2:
                return window
    return None


def focused_answer():
    dialog = question()
    if dialog is None:
        return None
    dialog.clear_cache()
    for i in range(dialog.get_child_count()):
        answer = dialog.get_child_at_index(i)
        if answer is not None and answer.get_role() == Atspi.Role.PUSH_BUTTON and \
                answer.get_state_set().contains(Atspi.StateType.FOCUSED):
            return answer.get_name()
    return None


def main():
    if sys.argv[1:] != ["question"]:
        print(__doc__, file=sys.stderr)
        return 2
    name = wait(focused_answer)
    if name is None:
        return 1
    print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
