/*
 * Routes the main window's pointer events. move hit-tests a point against the main, colour and
 * advanced element tables and stores the hovered index of each in state_. press and release call
 * move first, so they act on whatever lies under the pointer at that moment. press dispatches by
 * the current page to page switches, settings changes, picker opening or a window drag. release
 * handles window and profile commands from the main table only, judged by where the button comes
 * up and not by where it went down. A repaint is asked for whenever what is shown may have
 * changed.
 */
#include "ui/pointer/main_pointer.hpp"

namespace kov {

void MainPointer::move(int x, int y) {
  // How far the main table is tested depends on the page: the main page tests up to one last index
  // and every other page tests up to another.
  const int mainLast = state_.currentPage == MainPage ? kMainHitLastMainPage : kMainHitLastOtherPages;
  const std::uint8_t main = hitTest(layouts_.mainElementRects, mainLast, x, y);
  const std::uint8_t colour = hitTest(layouts_.colourElementRects, kColourHitLast, x, y);
  const std::uint8_t advanced = hitTest(layouts_.advancedElementRects, kAdvancedHitLast, x, y);
  // A plain move repaints only when one of the three hovered indices actually changed, passing
  // whether the advanced page is showing.
  const bool changed = main != state_.mainHover || colour != state_.colourHover || advanced != state_.advancedHover;
  state_.mainHover = main;
  state_.colourHover = colour;
  state_.advancedHover = advanced;
  if (changed) actions_.repaint(state_.currentPage == AdvancedPage);
}

void MainPointer::press(int x, int y) {
  move(x, y);  // the press acts on what is under the pointer now
  // The pressed look is set only over an element, so a press on bare window (a drag) shows no down
  // state; only release clears it.
  if (state_.mainHover != kNoElement || state_.colourHover != kNoElement || state_.advancedHover != kNoElement) {
    state_.pressed = true;
    actions_.repaint(false);
  }
  // Every page other than the main and advanced ones is handled as the colour page.
  switch (state_.currentPage) {
    case MainPage: pressMain(x, y); break;
    case AdvancedPage: pressAdvanced(x, y); break;
    default: pressColour(); break;
  }
}

void MainPointer::pressMain(int, int) {
  // Any press on the main page closes an open picker first, including a press that reopens one
  // through 25 to 30.
  actions_.closePicker();
  const int hover = state_.mainHover;
  if (hover == kNoElement) {
    actions_.startWindowMove();
  } else if (hover == 0) {
    actions_.saveConfiguration();
  } else if (hover == 10) {
    actions_.switchPage(AdvancedPage);
  } else if (hover == 11) {
    actions_.switchPage(ColourPage);
  } else if (hover == 14) {
    actions_.importSettings();
  } else if (hover == 15) {
    actions_.exportSettings();
  } else if (hover >= 25 && hover <= 30) {
    actions_.openPicker(hover);
  } else if (hover == 41 || hover == 42) {
    // Elements 41 and 42 give wheel status 0 and 1.
    setWheelStatus(settings_, hover - 41);
  } else if (hover >= 46 && hover <= 49) {
    toggleDpiLevelEnabled(settings_, hover - 46);
  } else if (hover >= 54 && hover <= 57) {
    selectDpiLevel(settings_, hover - 54);
  } else if (hover >= 60 && hover <= 79) {
    // Elements 60 to 79 are four levels of five steps each. For example, hover 72 gives level (72
    // - 60) / 5 = 2 and step 72 - 60 - 10 = 2.
    const int level = (hover - 60) / 5;
    setDpiStep(settings_, level, static_cast<std::uint8_t>(hover - 60 - 5 * level));
  }
  actions_.repaint(false);
}

void MainPointer::pressAdvanced(int x, int) {
  // The main table's page buttons win over anything on the advanced table; returning the void call
  // ends the press without the repaint below.
  if (state_.mainHover == 9) return actions_.switchPage(MainPage);
  if (state_.mainHover == 11) return actions_.switchPage(ColourPage);
  const int hover = state_.advancedHover;
  if (hover == kNoElement) {
    // A drag starts only when neither the advanced table nor the main table has an element under
    // the pointer.
    if (state_.mainHover == kNoElement) actions_.startWindowMove();
  } else if (hover <= 6) {
    actions_.macroCommand(static_cast<MacroCommand>(hover));
  } else if (hover == 7) {
    toggleMacroLoopMode(settings_);
  } else if (hover >= 8 && hover <= 17) {
    setPointerSpeed(settings_, static_cast<std::uint8_t>(hover - 8));
  } else if (hover >= 18 && hover <= 27) {
    setWheelSpeed(settings_, static_cast<std::uint8_t>(hover - 18));
  } else if (hover == 30) {
    // The fire time is read from where x falls along element 30's own bar.
    const auto& bar = layouts_.advancedElementRects[30];
    setFireTimeFromSlider(settings_, x, bar.x, bar.width);
  } else if (hover == 31) {
    stepFireTime(settings_, +1);
  } else if (hover == 32) {
    stepFireTime(settings_, -1);
  }
  actions_.repaint(false);
}

void MainPointer::pressColour() {
  if (state_.mainHover == 9) return actions_.switchPage(MainPage);
  if (state_.mainHover == 10) return actions_.switchPage(AdvancedPage);
  const int hover = state_.colourHover;
  // Colour elements 0 to 3 are the LED modes, by index.
  if (hover >= 0 && hover <= 3) {
    setLedMode(settings_, static_cast<std::uint8_t>(hover));
  } else if (hover == kNoElement && state_.mainHover == kNoElement) {
    actions_.startWindowMove();
  }
  actions_.repaint(false);
}

void MainPointer::release(int x, int y) {
  move(x, y);
  state_.pressed = false;
  actions_.repaint(false);
  const int hover = state_.mainHover;
  // Elements 2, 12 and 13 clear mainHover before the window goes away, so nothing is left hovered
  // while it is hidden. Elements 4 to 8 select configurations 1 to 5.
  switch (hover) {
    case 2:
      state_.mainHover = kNoElement;
      actions_.hideToTray();
      break;
    case 3: actions_.applySettings(); break;
    case 4: case 5: case 6: case 7: case 8: actions_.selectConfiguration(hover - 3); break;
    case 12:
      state_.mainHover = kNoElement;
      actions_.minimise();
      break;
    case 13:
      state_.mainHover = kNoElement;
      actions_.closeToTray();
      break;
    case 16: actions_.restoreDefaults(); break;
    case 17: actions_.switchLanguage(0); break;
    case 18: actions_.switchLanguage(1); break;
    case 19: actions_.openWebPage(); break;
    default: break;
  }
}

}  // namespace kov
