#include "platform/desktop/focus/x11_focus_watcher.hpp"

#include <algorithm>
#include <string>

#include "core/settings/app_links.hpp"

// Xlib last: its macros (None, Status...) would break the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/desktop/pointer/x11_errors.hpp"

namespace kov {

namespace {

// Longs to read of a string property: enough for the longest id kept, and a bound on what a
// hostile window can make the tool read.
constexpr long kPropertyLongs = (kMaxAppIdBytes * 2 + 3) / 4;
constexpr long kMaxClientWindows = 4096;

struct XFreeDeleter {
  void operator()(unsigned char* p) const noexcept {
    if (p) XFree(p);
  }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

struct Property {
  XData data;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
};

Property readProperty(Display* display, Window window, Atom name, long maxLongs) {
  Property p;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, name, 0, maxLongs, False, AnyPropertyType, &p.type, &p.format, &p.items,
                         &after, &data) != Success)
    return {};
  p.data.reset(data);
  return p;
}

Window windowProperty(Display* display, Window window, Atom name) {
  const Property p = readProperty(display, window, name, 1);
  if (!p.data || p.format != 32 || p.items < 1) return None;
  return static_cast<Window>(reinterpret_cast<const unsigned long*>(p.data.get())[0]);
}

// The NUL-separated strings of an 8-bit property, each kept only when it is a valid id.
std::vector<std::string> stringsOf(const Property& p) {
  std::vector<std::string> out;
  if (!p.data || p.format != 8) return out;
  const std::string_view all(reinterpret_cast<const char*>(p.data.get()), p.items);
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find('\0', start), all.size());
    const std::string_view one = all.substr(start, end - start);
    if (isValidAppId(one) && std::find(out.begin(), out.end(), one) == out.end()) out.emplace_back(one);
    start = end + 1;
  }
  return out;
}

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

X11FocusWatcher::X11FocusWatcher(X11Display display, QObject* parent) : QObject(parent), display_(std::move(display)) {
  if (!display_ || !managerPublishesFocus(display_.get())) return;
  Display* d = display_.get();
  XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
  XFlush(d);
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(d), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &X11FocusWatcher::readEvents);
}

X11FocusWatcher::~X11FocusWatcher() = default;

bool X11FocusWatcher::managerPublishesFocus(Display* display) {
  if (!display) return false;
  IgnoreX11Errors guard(display);
  const Atom wanted = atom(display, "_NET_ACTIVE_WINDOW");
  const Property p = readProperty(display, DefaultRootWindow(display), atom(display, "_NET_SUPPORTED"), 1024);
  if (!p.data || p.format != 32) return false;
  const auto* atoms = reinterpret_cast<const Atom*>(p.data.get());
  return std::find(atoms, atoms + p.items, wanted) != atoms + p.items;
}

void X11FocusWatcher::setListener(Listener listener) {
  listener_ = std::move(listener);
  reported_ = false;
  if (available()) report();
}

void X11FocusWatcher::readEvents() {
  Display* d = display_.get();
  const Atom active = atom(d, "_NET_ACTIVE_WINDOW");
  bool changed = false;
  // Everything queued is read at once: a burst of focus changes is one report of where it ended.
  // Reading the window's properties is a round trip that can queue further events without
  // leaving anything on the socket for the notifier: drain until nothing is queued.
  do {
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == active) changed = true;
    }
    if (changed) report();
    changed = false;
  } while (XQLength(d) > 0);
}

void X11FocusWatcher::report() {
  Display* d = display_.get();
  std::vector<std::string> ids;
  {
    IgnoreX11Errors guard(d);  // the window may be gone by the time it is read
    const Window window = windowProperty(d, DefaultRootWindow(d), atom(d, "_NET_ACTIVE_WINDOW"));
    if (window != None) ids = idsOf(window);
  }
  if (reported_ && ids == last_) return;
  reported_ = true;
  last_ = ids;
  if (listener_) listener_(std::move(ids));
}

std::vector<std::string> X11FocusWatcher::idsOf(unsigned long window) {
  Display* d = display_.get();
  std::vector<std::string> ids = stringsOf(readProperty(d, window, atom(d, "_GTK_APPLICATION_ID"), kPropertyLongs));
  if (!ids.empty()) return {ids.front()};
  // WM_CLASS holds the instance and then the class; the class names the application.
  ids = stringsOf(readProperty(d, window, XA_WM_CLASS, kPropertyLongs));
  std::reverse(ids.begin(), ids.end());
  return ids;
}

std::vector<OpenApplication> X11FocusWatcher::openApplications() {
  std::vector<OpenApplication> open;
  if (!available()) return open;
  Display* d = display_.get();
  IgnoreX11Errors guard(d);
  const Property list = readProperty(d, DefaultRootWindow(d), atom(d, "_NET_CLIENT_LIST"), kMaxClientWindows);
  if (!list.data || list.format != 32) return open;
  const auto* windows = reinterpret_cast<const unsigned long*>(list.data.get());
  const Atom utf8 = atom(d, "UTF8_STRING");
  for (unsigned long i = 0; i < list.items; ++i) {
    const std::vector<std::string> ids = idsOf(windows[i]);
    if (ids.empty()) continue;
    if (std::any_of(open.begin(), open.end(), [&](const OpenApplication& a) { return a.appId == ids.front(); }))
      continue;
    const Property title = readProperty(d, windows[i], atom(d, "_NET_WM_NAME"), kPropertyLongs);
    std::string name;
    if (title.data && title.format == 8 && title.type == utf8)
      name.assign(reinterpret_cast<const char*>(title.data.get()), title.items);
    open.push_back({ids.front(), name.empty() ? ids.front() : name});
  }
  // The round trips above may have queued a focus change the socket no longer shows.
  QMetaObject::invokeMethod(this, &X11FocusWatcher::readEvents, Qt::QueuedConnection);
  return open;
}

}  // namespace kov
