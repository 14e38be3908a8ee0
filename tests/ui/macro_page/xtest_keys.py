#!/usr/bin/env python3
"""Presses and releases keys by exact X keycode through XTEST, with pauses between them.

usage: xtest_keys.py ACTION...   where ACTION is down:KEYCODE, up:KEYCODE or sleep:MILLISECONDS

Sending keycodes (not key names) keeps the test exact: no modifier is added behind our back,
and the events go through the server like real keys, so a keyboard grab sees them. Prints, for
every key event, the milliseconds since the first one, taken once the server has it.
"""
import ctypes
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("xtest_keys.py: cannot open the display")
start = None
for action in sys.argv[1:]:
    kind, value = action.split(":")
    if kind == "sleep":
        time.sleep(int(value) / 1000)
        continue
    xtst.XTestFakeKeyEvent(display, int(value), 1 if kind == "down" else 0, 0)
    x11.XSync(display, 0)
    now = time.monotonic()
    start = now if start is None else start
    print(f"{kind} {value} {round((now - start) * 1000)}")
x11.XCloseDisplay(display)
