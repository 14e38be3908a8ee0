// Presses on the mouse while a macro plays, met through the real window: every media-key press is
// sent, and a DPI change made with the mouse's own button shows in the window and reaches the
// settings file at once, while the macro plays on.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <chrono>
#include <string>

#include "skin_pixels.hpp"
#include "test_support.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

constexpr std::uint8_t kKeyA = 4;   // the macro's key as the mouse holds it
constexpr int kVolumeUpButton = 3;  // slot 2
constexpr int kMacroButton = 5;     // slot 3
constexpr int kDpiCycleButton = 6;  // slot 5, DPI cycle in the shipped configuration 1
constexpr std::uint8_t kConsumerKeyCommand = 0x17;

// Waits, with the event loop running, until `done` holds (false after a generous guard).
template <class Done>
bool waitUntil(Done done) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > guard) return false;
    QTest::qWait(10);
  }
  return true;
}

TEST(WindowPlayback, PressesDuringAMacroAreRunAndADpiChangeShowsAndIsSavedAtOnce) {
  // Configuration 1 with volume up on slot 2 and user macro 1 on slot 3.
  std::string config = test::readFile(KOV_RES_DIR "/config.ini");
  const std::size_t section = config.find("[Config1]");
  ASSERT_NE(section, std::string::npos);
  const std::string keys = "K2=3\nK3=5\n";
  const std::size_t at = config.find(keys, section);
  ASSERT_NE(at, std::string::npos);
  config.replace(at, keys.size(), "K2=24\nK3=41\n");
  WindowRig rig(nullptr, [&](const std::string& folder) { test::writeFile(folder + "/config.ini", config); });
  ASSERT_TRUE(rig.started());
  {
    // A macro that holds A for a minute.
    std::lock_guard lock(rig.model().macros.mutex);
    MacroRecord& macro = rig.model().macros.userMacros[0];
    macro.setStepCount(2);
    macro.setStep(0, kKeyA, kStepDown);
    macro.setDelay(0, 60000);
    macro.setStep(1, kKeyA, kStepUp);
    macro.setDelay(1, 10);
  }
  ASSERT_EQ(rig.configValue("Config1", "DPI_LEVEL"), "0");
  VirtualMouse& mouse = rig.mouse();
  mouse.clearReports();
  const auto holdsA = [&] {
    const auto held = mouse.state().heldKeys;
    return std::find(held.begin(), held.end(), kKeyA) != held.end();
  };
  (void)mouse.press(kMacroButton);
  (void)mouse.release(kMacroButton);
  ASSERT_TRUE(waitUntil(holdsA)) << "the macro did not start";

  for (int i = 0; i < 10; ++i) {
    (void)mouse.press(kVolumeUpButton);
    (void)mouse.release(kVolumeUpButton);
  }
  (void)mouse.press(kDpiCycleButton);
  (void)mouse.release(kDpiCycleButton);

  const auto volumeUps = [&] {
    const ReportLog log = mouse.reports();
    return std::count_if(log.entries.begin(), log.entries.end(),
                         [](const ReceivedReport& r) { return r.bytes.at(1) == kConsumerKeyCommand; });
  };
  EXPECT_TRUE(waitUntil([&] { return volumeUps() == 10; })) << volumeUps() << " of 10 volume-up presses sent";
  const StateImages images(Page::ButtonsAndDpi);
  const auto showsLevel2 = [&] {
    return checkState(rig.compose(), rig.rect(dpiMarkerElement(1)), images, State::Down).empty();
  };
  EXPECT_TRUE(waitUntil(showsLevel2)) << "the window does not show the mouse's new DPI level";
  EXPECT_TRUE(waitUntil([&] { return rig.configValue("Config1", "DPI_LEVEL") == "1"; }))
      << "the file says level " << rig.configValue("Config1", "DPI_LEVEL") << ", the mouse is at "
      << int(mouse.state().dpiLevel);
  EXPECT_TRUE(holdsA()) << "the presses stopped the macro";
}

}  // namespace
}  // namespace kov::wintest
