#include "platform/desktop/keys/x11_key_labels.hpp"

#include <QString>

// After Qt's headers: Xlib's macros (None, Bool, KeyPress ...) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/macros/key_codes.hpp"
#include "platform/desktop/keys/x11_virtual_keys.hpp"

namespace kov {

namespace {


// The label of a keysym: its character, as a key cap shows it (capitals); empty when it prints
// nothing of its own (a dead key, a space, a function).
std::string labelOf(KeySym keysym) {
  const std::uint32_t ucs = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
  if (ucs <= 0x20 || ucs == 0x7F) return {};
  const char32_t upper = QChar::toUpper(ucs);
  return QString::fromUcs4(&upper, 1).toStdString();
}

struct KeyboardDescFree {
  void operator()(XkbDescPtr desc) const { XkbFreeKeyboard(desc, 0, True); }
};

}  // namespace

X11KeyLabels::X11KeyLabels() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return;
  int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
  display_ = XkbOpenDisplay(name, nullptr, nullptr, &major, &minor, &reason);
}

X11KeyLabels::~X11KeyLabels() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

KeyLabeler X11KeyLabels::current() const {
  if (display_ == nullptr) return keyCodeName;
  XkbStateRec state{};
  if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return keyCodeName;
  const std::unique_ptr<XkbDescRec, KeyboardDescFree> desc(XkbGetMap(display_, XkbKeySymsMask, XkbUseCoreKbd));
  if (!desc) return keyCodeName;

  auto labels = std::make_shared<std::array<std::string, 256>>();
  for (int code = 0; code < 256; ++code) {
    const auto key = static_cast<KeyCode>(code);
    if (!printedByLayout(key)) continue;
    const auto keycode = x11KeycodeOfVirtualKey(keyCodeToVirtualKey(key));
    if (!keycode || *keycode < desc->min_key_code || *keycode > desc->max_key_code) continue;
    const auto kc = static_cast<KeyCode>(*keycode);
    const int groups = XkbKeyNumGroups(desc.get(), kc);
    if (groups == 0) continue;
    // A group past the key's own groups wraps, as XKB does by default.
    const int group = state.group % groups;
    (*labels)[static_cast<std::size_t>(code)] = labelOf(XkbKeySymEntry(desc.get(), kc, 0, group));
  }
  return [labels](KeyCode code) {
    const std::string& label = (*labels)[code];
    return label.empty() ? keyCodeName(code) : label;
  };
}

std::unique_ptr<LayoutKeyLabels> makeLayoutKeyLabels() { return std::make_unique<X11KeyLabels>(); }

}  // namespace kov
