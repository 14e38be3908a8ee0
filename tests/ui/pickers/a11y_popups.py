#!/usr/bin/python3
"""Reads the program's open skinned question over AT-SPI, as a screen reader does.

usage: a11y_popups.py question
Prints the name of the question's answer that has the focus; exits 1 when no question is open
or none of its answers has the focus.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from atspi_program import Atspi, program, program_window, wait  # noqa: E402



def question():
    return program_window(lambda window: window.get_role() == Atspi.Role.DIALOG and window.get_child_count() >= 2)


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
