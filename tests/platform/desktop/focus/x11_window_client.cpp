// A plain X client for the focus tests: one mapped window with the WM_CLASS, title and optional
// _GTK_APPLICATION_ID given on the command line, alive until killed. Prints its window id once
// the server has the window (the window manager may not have taken it yet).
//   kov_x11_window_client INSTANCE CLASS TITLE [GTK_APPLICATION_ID]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s INSTANCE CLASS TITLE [GTK_APPLICATION_ID]\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 200, 100, 0, 0, 0xffffff);
  // WM_CLASS is two NUL-terminated strings; written raw so that tests can give any bytes.
  std::string wmClass = std::string(argv[1]) + '\0' + argv[2] + '\0';
  XChangeProperty(d, w, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(wmClass.data()), static_cast<int>(wmClass.size()));
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(argv[3]), static_cast<int>(std::strlen(argv[3])));
  if (argc > 4)
    XChangeProperty(d, w, XInternAtom(d, "_GTK_APPLICATION_ID", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(argv[4]), static_cast<int>(std::strlen(argv[4])));
  XMapWindow(d, w);
  XSync(d, False);
  std::printf("%lu\n", static_cast<unsigned long>(w));
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
  }
}
