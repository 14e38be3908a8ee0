#!/usr/bin/env python3
"""Waits until a program has handled every X event sent to it before this call.

usage: x11_settle.py WINDOW_ID [SECONDS]      (exit status 0 once answered, 1 when not in time)

Sends the window a _NET_WM_PING, as a window manager does, and waits for the answer on the root
window. The program answers from its event loop after the events queued before the ping (the
clicks and keys sent through XTEST, the maps of its own popups), so once the answer is here, the
clicks have been handled and their windows mapped. Painting may still follow: a screenshot
waits for its own condition.
"""
import ctypes
import random
import select
import sys
import time

CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def main():
    window = int(sys.argv[1], 0)
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11_settle.py: cannot open the display")
    root = x11.XDefaultRootWindow(display)
    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = x11.XInternAtom(display, b"_NET_WM_PING", 0)
    # The answer goes to the root window for whoever listens there.
    x11.XSelectInput(display, root, STRUCTURE_NOTIFY_MASK | SUBSTRUCTURE_NOTIFY_MASK)
    x11.XSync(display, 0)

    stamp = random.randrange(1, 1 << 31)
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = protocols
    event.xclient.format = 32
    event.xclient.l[0] = ping
    event.xclient.l[1] = stamp
    event.xclient.l[2] = window
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XSync(display, 0)

    deadline = time.monotonic() + seconds
    fd = x11.XConnectionNumber(display)
    answer = XEvent()
    while True:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(answer))
            c = answer.xclient
            if answer.type == CLIENT_MESSAGE and c.message_type == protocols and c.l[0] == ping and c.l[1] == stamp:
                x11.XCloseDisplay(display)
                return 0
        left = deadline - time.monotonic()
        if left <= 0:
            print(f"x11_settle.py: window {window:#x} did not answer within {seconds} s", file=sys.stderr)
            return 1
        select.select([fd], [], [], left)


if __name__ == "__main__":
    sys.exit(main())
