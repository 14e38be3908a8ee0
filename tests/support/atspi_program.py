"""The program as a screen reader meets it over AT-SPI: shared by the scripts that read it."""
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402,F401  (re-exported for the scripts)
from gi.repository import GLib  # noqa: E402


def wait(condition, seconds=15):
    """condition()'s first true value within `seconds`, else None; AT-SPI errors count as not yet."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = condition()
            if value:
                return value
        except GLib.Error:
            pass
        time.sleep(0.2)
    return None


def program():
    """The running kov-glide on the AT-SPI desktop, if any."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "kov-glide":
            return app
    return None


def program_window(accept):
    """The first of the program's windows for which accept(window) holds, if any."""
    app = program()
    if app is None:
        return None
    app.clear_cache()
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        if window is not None and accept(window):
            return window
    return None
