#!/usr/bin/python3
"""Reads the program's accessibility tree over AT-SPI, as a screen reader does, and checks that
every control of each page is there with a name, in the language asked for; the pages and the
language are switched through the controls' own AT-SPI actions.

usage: a11y_tree.py LANGUAGE   (en or zh)
Prints one line per control ("page<TAB>role<TAB>name<TAB>description"); exits 1 with the faults.
usage: a11y_tree.py focused
Prints the name of the window's control that has the focus; exits 1 when none has.
usage: a11y_tree.py menu
Prints "ready", then, once an item of a menu of the program takes the focus, "focused<TAB>" and
that item's name, then the menu's items, one a line; exits 1 when none does within 20 seconds.
usage: a11y_tree.py about
Prints the about box's name and its parts ("role<TAB>name"), then presses its OK button
through AT-SPI; exits 1 when no about box is open or OK leaves it open.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from atspi_program import Atspi, program, program_window, wait  # noqa: E402

# Controls per page: the three tabs, the page's own, the seventeen of the strip and the title bar.
EXPECTED = {
    "en": {"tabs": ["Buttons & DPI", "Macros & speed", "Lighting"], "counts": [31, 35, 21],
           "right": "Right button", "level1": "Level 1", "language": "EN"},
    "zh": {"tabs": ["按键与 DPI", "宏与速度", "灯光效果"], "counts": [31, 35, 21],
           "right": "右键", "level1": "档位 1", "language": "中文"},
}



def main_window():
    return program_window(lambda window: window.get_role() == Atspi.Role.FRAME)


def controls(window):
    window.clear_cache()
    return [window.get_child_at_index(i) for i in range(window.get_child_count())]


def press(control):
    if control is None or Atspi.Action.get_n_actions(control) < 1:
        raise SystemExit(f"FAIL: {control.get_name() if control else 'a control'!r} offers no action")
    Atspi.Action.do_action(control, 0)


def find(window, name):
    for control in controls(window):
        if control is not None and control.get_name() == name:
            return control
    return None


def focused():
    window = wait(main_window)
    control = window and wait(lambda: next((c for c in controls(window) if c is not None and
                                            c.get_state_set().contains(Atspi.StateType.FOCUSED)), None))
    if control is None:
        return 1
    print(control.get_name())
    return 0



def top_level(role):
    """The program's shown window of that role, if any."""
    return program_window(lambda window: window.get_role() == role and
                          window.get_state_set().contains(Atspi.StateType.SHOWING))


def menu():
    """Popup menus are not among the program's windows over AT-SPI: a screen reader meets one
    through the focus of its items. Waits for a menu item to take the focus (the caller opens
    the menu and moves into it once "ready" is printed), then lists that menu's items."""
    from gi.repository import GLib  # noqa: E402
    items = []
    focused = []
    loop = GLib.MainLoop()

    def focused_item(event):
        source = event.source
        if event.detail1 == 1 and source is not None and source.get_role() == Atspi.Role.MENU_ITEM:
            focused.append(source.get_name())
            menu = source.get_parent()
            for i in range(menu.get_child_count() if menu else 0):
                item = menu.get_child_at_index(i)
                if item is not None and item.get_name():
                    items.append(item.get_name())
            loop.quit()

    listener = Atspi.EventListener.new(focused_item)
    listener.register("object:state-changed:focused")
    print("ready", flush=True)
    GLib.timeout_add_seconds(20, loop.quit)
    loop.run()
    if focused:
        print(f"focused\t{focused[0]}")
    for item in items:
        print(item)
    return 0 if items else 1


def about():
    dialog = wait(lambda: top_level(Atspi.Role.DIALOG))
    if dialog is None:
        return 1
    print(dialog.get_name())
    ok = None
    for i in range(dialog.get_child_count()):
        part = dialog.get_child_at_index(i)
        print(f"{part.get_role_name()}\t{part.get_name()}")
        if part.get_role() == Atspi.Role.PUSH_BUTTON:
            ok = part
    if ok is None:
        return 1
    press(ok)
    return 0 if wait(lambda: top_level(Atspi.Role.DIALOG) is None) else 1


def main():
    language = sys.argv[1]
    if language == "focused":
        return focused()
    if language == "menu":
        return menu()
    if language == "about":
        return about()
    expected = EXPECTED[language]
    window = wait(main_window)
    if window is None:
        raise SystemExit("FAIL: the program's window is not on the accessibility bus")
    faults = []
    if find(window, expected["tabs"][0]) is None:
        switch = wait(lambda: find(window, expected["language"]))
        if switch is None:
            raise SystemExit(f"FAIL: no {expected['language']} button")
        press(switch)
        if wait(lambda: find(window, expected["tabs"][0])) is None:
            raise SystemExit(f"FAIL: the language did not switch to {language}")
    for page, tab in enumerate(expected["tabs"]):
        press(wait(lambda: find(window, tab)))
        # The page is shown once its own tab says so.
        shown = wait(lambda: len(controls(window)) == expected["counts"][page] and
                     find(window, tab).get_state_set().contains(Atspi.StateType.SELECTED))
        listed = controls(window)
        if not shown:
            faults.append(f"page {tab}: {len(listed)} controls, not {expected['counts'][page]}, or its tab not selected")
        for control in listed:
            name = control.get_name() if control is not None else ""
            role = control.get_role_name() if control is not None else "?"
            description = control.get_description() if control is not None else ""
            print(f"{tab}\t{role}\t{name}\t{description}")
            if not name.strip():
                faults.append(f"page {tab}: a {role} has no name")
        if page == 0:
            right = find(window, expected["right"])
            if right is None or right.get_role() != Atspi.Role.COMBO_BOX or not right.get_description():
                faults.append(f"the right button is not a combo box saying its function")
            level = find(window, expected["level1"])
            if level is None or "800 DPI" not in level.get_description():
                faults.append("level 1 does not say its DPI")
            elif Atspi.Value.get_current_value(level) != 800:
                faults.append("level 1's value is not 800")
    press(find(window, expected["tabs"][0]))
    if faults:
        for fault in faults:
            print("FAIL:", fault, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
