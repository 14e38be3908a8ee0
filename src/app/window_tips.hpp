#pragma once
// The tooltips of the skin's elements, which are no widgets: why a control is off (the pointer
// speed a desktop does not let the tool set, the Applications control without a backend), what
// the macro page's counters count, which speed step is the desktop's default, and the whole name
// of a button's label cut short.

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

namespace kov {

struct AppModel;
class DeviceLink;
class SkinFonts;
struct PointerState;

class WindowTips {
 public:
  struct Parts {
    const AppModel& model;
    const DeviceLink& device;
    const PointerState& pointer;
    const SkinFonts& fonts;
    // Why the Applications control is off, in the interface language; empty while it is on.
    std::function<QString()> appListOff;
  };
  explicit WindowTips(Parts parts) : parts_(std::move(parts)) {}

  struct Tip {
    QString text;
    QRect area;  // the element the tip belongs to: it goes once the pointer leaves it
  };
  // The tip at `pos` of the page shown, if any.
  [[nodiscard]] std::optional<Tip> at(QPoint pos) const;

 private:
  [[nodiscard]] std::string_view advancedTip(QPoint pos, QRect& area) const;
  [[nodiscard]] QString appListTip(QPoint pos, QRect& area) const;

  Parts parts_;
};

}  // namespace kov
