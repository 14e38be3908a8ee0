/*
 * Turns pointer coordinates into hover indices for the three element tables, and turns presses and
 * releases into calls on PointerActions. move hit-tests all three tables every time, stores the
 * results in the shared PointerState, and asks for a redraw only when one of them changed. press
 * and release both call move first, so they act on the element under the pointer at that moment. A
 * press is routed by the current page to pressMain, pressAdvanced or pressColour. Each of those
 * tries the common Save/Import/Export strip, the tab switches and the page's controls through
 * pressControl, and otherwise starts a window drag on empty skin. Profile, language, window and
 * tray actions fire on release instead.
 */
#include "core/ui/pointer/main_pointer.hpp"

#include <optional>

namespace kov {

namespace {

// Overloads let one name test a stored hover against either table's enum; the caller decides which
// table's meaning applies.
bool is(std::uint8_t hover, MainElement e) { return hover == static_cast<std::uint8_t>(e); }
bool is(std::uint8_t hover, AdvancedElement e) { return hover == static_cast<std::uint8_t>(e); }

// Maps the macro page's command buttons to MacroCommand; any other hover, including kNoElement and
// LoopMode, yields nullopt, so pressAdvanced falls through to its next test.
std::optional<MacroCommand> macroCommandOf(std::uint8_t hover) {
  switch (static_cast<AdvancedElement>(hover)) {
    case AdvancedElement::ImportMacros:
      return MacroCommand::Import;
    case AdvancedElement::ExportMacros:
      return MacroCommand::Export;
    case AdvancedElement::AddMacro:
      return MacroCommand::Add;
    case AdvancedElement::DeleteMacro:
      return MacroCommand::Delete;
    case AdvancedElement::Record:
      return MacroCommand::Record;
    case AdvancedElement::SetRepeatCount:
      return MacroCommand::CommitRepeatCount;
    case AdvancedElement::RepeatMode:
      return MacroCommand::ToggleRepeatMode;
    default:
      return std::nullopt;
  }
}

}  // namespace

void MainPointer::move(int x, int y) {
  // The main table's hit range depends on the page: on the buttons-and-DPI page it runs through
  // the last DPI stop, while elsewhere only the common strip up to LastCommon is tested, so
  // main-page elements under the pointer are ignored on other pages.
  const int mainLast = state_.currentPage == Page::ButtonsAndDpi ? kMainHitLastMainPage : kMainHitLastOtherPages;
  std::uint8_t main = hitTest(layouts_.mainElementRects, mainLast, x, y);
  // Applications lies past both hit ranges, so it is tested on its own, and only when no
  // lower-numbered main element claimed the point.
  if (main == kNoElement && elementRect(layouts_, MainElement::Applications).contains(x, y))
    main = static_cast<std::uint8_t>(MainElement::Applications);
  // The colour and advanced tables are hit-tested whatever the page. press looks at all three
  // hovers to set pressed, but each page handler reads only its own table.
  const std::uint8_t colour = hitTest(layouts_.colourElementRects, kColourHitLast, x, y);
  const std::uint8_t advanced = hitTest(layouts_.advancedElementRects, kAdvancedHitLast, x, y);
  // Comparing before storing means a redraw is requested only when some hover actually changed; on
  // the macro page that redraw goes around the child controls only.
  const bool changed = main != state_.mainHover || colour != state_.colourHover || advanced != state_.advancedHover;
  state_.mainHover = main;
  state_.colourHover = colour;
  state_.advancedHover = advanced;
  if (changed) actions_.redraw(state_.currentPage == Page::MacrosAndSpeed);
}

void MainPointer::press(int x, int y) {
  move(x, y);  // the press acts on what is under the pointer now
  // pressed is set only when some table reports an element, so a press on empty skin, which starts
  // a drag, leaves it false.
  if (state_.mainHover != kNoElement || state_.colourHover != kNoElement || state_.advancedHover != kNoElement) {
    state_.pressed = true;
    actions_.redraw(false);
  }
  // Any page other than the two named ones, such as Lighting, goes to the colour handler.
  switch (state_.currentPage) {
    case Page::ButtonsAndDpi:
      pressMain(x, y);
      break;
    case Page::MacrosAndSpeed:
      pressAdvanced(x, y);
      break;
    default:
      pressColour(x);
      break;
  }
}

void MainPointer::pressMain(int x, int) {
  // Any open picker is closed first, whatever was pressed; a press on a slot opens one again
  // through pressControl.
  actions_.closePicker();
  const std::uint8_t hover = state_.mainHover;
  if (pressCommonCommand()) return actions_.redraw(false);
  if (hover == kNoElement) {
    actions_.startWindowMove();
  } else if (is(hover, MainElement::TabAdvanced)) {
    actions_.switchPage(Page::MacrosAndSpeed);
  } else if (is(hover, MainElement::TabColour)) {
    actions_.switchPage(Page::Lighting);
  } else {
    (void)pressControl(ControlTable::Main, hover, x);
  }
  actions_.redraw(false);
}

void MainPointer::pressAdvanced(int x, int) {
  // On this page the main table only hits the common strip, so only tabs, common commands and the
  // empty case apply. A tab switch returns without a redraw of its own, leaving the repaint to
  // switchPage.
  if (is(state_.mainHover, MainElement::TabMain)) return actions_.switchPage(Page::ButtonsAndDpi);
  if (is(state_.mainHover, MainElement::TabColour)) return actions_.switchPage(Page::Lighting);
  if (pressCommonCommand()) return actions_.redraw(false);
  const std::uint8_t hover = state_.advancedHover;
  if (hover == kNoElement) {
    // A drag starts only when neither the advanced nor the main table claims the point, so a press
    // on an unhandled strip element such as Model does nothing.
    if (state_.mainHover == kNoElement) actions_.startWindowMove();
  } else if (const auto command = macroCommandOf(hover)) {
    actions_.macroCommand(*command);
  } else if (is(hover, AdvancedElement::LoopMode)) {
    // LoopMode changes the settings directly instead of going through the window.
    toggleMacroLoopMode(settings_);
  } else {
    (void)pressControl(ControlTable::Advanced, hover, x);
  }
  actions_.redraw(false);
}

void MainPointer::pressColour(int x) {
  if (is(state_.mainHover, MainElement::TabMain)) return actions_.switchPage(Page::ButtonsAndDpi);
  if (is(state_.mainHover, MainElement::TabAdvanced)) return actions_.switchPage(Page::MacrosAndSpeed);
  if (pressCommonCommand()) return actions_.redraw(false);
  const std::uint8_t hover = state_.colourHover;
  // pressControl returns false at once for kNoElement, so the drag test only passes when the
  // colour table missed; a colour hit that no row claims starts no drag.
  if (!pressControl(ControlTable::Colour, hover, x) && hover == kNoElement && state_.mainHover == kNoElement)
    actions_.startWindowMove();
  actions_.redraw(false);
}

// Walks every control kind of `table` and every instance of it, testing the element in a fixed
// order: picker, toggle, select, each choice, bar, then plus/minus. The first match acts and
// returns true.
bool MainPointer::pressControl(ControlTable table, std::uint8_t hover, int x) {
  if (hover == kNoElement) return false;
  const int element = hover;
  for (const ControlDescriptor& d : controlKinds()) {
    if (d.table != table) continue;
    for (int n = 0; n < d.instances; ++n) {
      if (d.opensPicker && d.element(n) == element) {
        actions_.openPicker(n);
        return true;
      }
      if (d.toggle != nullptr && d.toggle(n) == element) {
        d.flip(settings_, n);
        return true;
      }
      if (d.select != nullptr && d.select(n) == element) {
        d.makeSelected(settings_, n);
        return true;
      }
      for (int choice = 0; choice < d.choices.count; ++choice) {
        if (d.choices.element(n, choice) != element) continue;
        d.choices.choose(settings_, n, choice);
        return true;
      }
      const ControlStepper& stepper = d.stepper;
      // A negative bar means the kind has none. A bar click passes the pointer x with the bar's
      // left edge and width, so the value follows the horizontal position within the bar.
      if (stepper.bar >= 0 && element == stepper.bar) {
        const ElementRect bar = elementRectIn(layouts_, table, stepper.bar);
        stepper.setFromBar(settings_, x, bar.x, bar.width);
        return true;
      }
      // Plus steps by +1 and minus by -1; a kind with no step function ignores both.
      if (stepper.step != nullptr && (element == stepper.plus || element == stepper.minus)) {
        stepper.step(settings_, element == stepper.plus ? +1 : -1);
        return true;
      }
    }
  }
  return false;
}

// Reads only mainHover, whose hit range on every page includes the common strip where these three
// buttons sit.
bool MainPointer::pressCommonCommand() {
  const std::uint8_t hover = state_.mainHover;
  if (is(hover, MainElement::Save))
    actions_.saveConfiguration();
  else if (is(hover, MainElement::Import))
    actions_.importSettings();
  else if (is(hover, MainElement::Export))
    actions_.exportSettings();
  else
    return false;
  return true;
}

void MainPointer::release(int x, int y) {
  // Re-hit-testing before acting means the action belongs to the element under the pointer when
  // the button comes up, not where it went down.
  move(x, y);
  state_.pressed = false;
  actions_.redraw(false);
  const std::uint8_t hover = state_.mainHover;
  // Profile buttons are a run of kProfileCount starting at FirstProfile. For example, hover 6 is
  // position 2, which selects configuration 3.
  if (const int profile = positionInRun(hover, MainElement::FirstProfile, kProfileCount); profile >= 0)
    return actions_.selectConfiguration(profile + 1);
  for (const Language language : kLanguages) {
    // Each language's button is compared in turn; the first match switches the language and
    // returns.
    if (static_cast<MainElement>(hover) == languageButton(language)) return actions_.switchLanguage(language);
  }
  switch (static_cast<MainElement>(hover)) {
    case MainElement::Hide:
      // The hover is cleared before the window leaves the screen, so the stored state no longer
      // points at this button when it comes back.
      state_.mainHover = kNoElement;
      actions_.hideToTray();
      break;
    case MainElement::Apply:
      actions_.applySettings();
      break;
    case MainElement::Minimise:
      state_.mainHover = kNoElement;
      actions_.minimise();
      break;
    case MainElement::Close:
      state_.mainHover = kNoElement;
      actions_.closeToTray();
      break;
    case MainElement::Restore:
      actions_.restoreDefaults();
      break;
    case MainElement::Logo:
      actions_.openWebPage();
      break;
    case MainElement::Applications:
      actions_.openAppList();
      break;
    default:
      break;
  }
}

}  // namespace kov
