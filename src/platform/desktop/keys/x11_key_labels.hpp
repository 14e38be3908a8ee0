#pragma once
// What the user's keyboard layout prints on each key, read from the X server (XKB): the step
// list names keys by it, so that a German user sees "Z" where a US keyboard has Y. Only the
// keys the layouts print differently (letters, digits, punctuation, the ISO key) get a label of
// the layout; the others, and every key when there is no X server, keep the key table's name.
// The layout (and its active group) is read afresh for every labeler made, so a layout switch
// shows at the next refill of the list.

#include "platform/system/recorded_keys.hpp"

using Display = struct _XDisplay;

namespace kov {

class X11KeyLabels final : public LayoutKeyLabels {
 public:
  // Opens its own connection to the X server of $DISPLAY, if any.
  X11KeyLabels();
  ~X11KeyLabels() override;
  X11KeyLabels(const X11KeyLabels&) = delete;
  X11KeyLabels& operator=(const X11KeyLabels&) = delete;

  // The names as the layout in force now prints them.
  [[nodiscard]] KeyLabeler current() const override;

 private:
  Display* display_ = nullptr;
};

}  // namespace kov
