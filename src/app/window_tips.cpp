#include "app/window_tips.hpp"

#include "app/app_model.hpp"
#include "app/device_link.hpp"
#include "core/settings/language_texts.hpp"
#include "core/ui/pointer/main_pointer.hpp"
#include "ui/window/page_painter.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

std::optional<WindowTips::Tip> WindowTips::at(QPoint pos) const {
  const AppModel& model = parts_.model;
  QRect area;
  QString tip = toQString(advancedTip(pos, area));
  if (tip.isEmpty()) tip = appListTip(pos, area);
  // A label cut short on a button slot: the whole name.
  if (tip.isEmpty() && parts_.pointer.currentPage == Page::ButtonsAndDpi)
    tip = cutSlotLabelAt(pos, model.layouts, model.settings, model.macros,
                         parts_.fonts.font(model.runtime.language, kSlotLabelPoints), area);
  if (tip.isEmpty()) return std::nullopt;
  return Tip{tip, area};
}

std::string_view WindowTips::advancedTip(QPoint pos, QRect& area) const {
  if (parts_.pointer.currentPage != Page::MacrosAndSpeed) return {};
  const LanguageTexts& texts = resources(parts_.model.runtime.language).texts;
  const auto over = [&](AdvancedElement k) {
    const ElementRect& r = elementRect(parts_.model.layouts, k);
    area = QRect(r.x, r.y, r.width, r.height);
    return r.contains(pos.x(), pos.y());
  };
  if (over(AdvancedElement::PressCounter)) return texts.pressCounterTip;
  if (over(AdvancedElement::ReleaseCounter)) return texts.releaseCounterTip;
  if (!parts_.device.desktopOffers(PointerSetting::Speed)) {
    // The tool cannot set this desktop's speed, so no step stands for the desktop's default.
    for (int step = 0; step < kSpeedSteps; ++step)
      if (over(pointerSpeedElement(step))) return texts.notSettableHere;
    return {};
  }
  if (over(pointerSpeedElement(defaultPointerSpeedStep()))) return texts.defaultSpeedTip;
  return {};
}

QString WindowTips::appListTip(QPoint pos, QRect& area) const {
  const ElementRect& r = elementRect(parts_.model.layouts, MainElement::Applications);
  if (!r.contains(pos.x(), pos.y())) return {};
  const QString off = parts_.appListOff();
  if (!off.isEmpty()) area = QRect(r.x, r.y, r.width, r.height);
  return off;
}

}  // namespace kov
