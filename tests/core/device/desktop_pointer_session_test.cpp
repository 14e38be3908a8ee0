// The tool's changes to the desktop's pointer settings over a run: the speed found before the
// first change comes back at exit, also after a run that ended without its exit; the mapping of
// the page's choices onto each desktop's scale.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/common/ini_file.hpp"
#include "core/device/desktop_pointer_session.hpp"
#include "core/device/pointer_scales.hpp"
#include "core/settings/mouse_settings.hpp"
#include "stand_in_pointer.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

TEST(PointerScales, ThePagesChoicesLandOnEachDesktopsScale) {
  struct Row {
    std::uint8_t page;  // pointerSpeed 0..9
    double libinput;
    double xFactor;
  };
  const Row rows[] = {{0, -1.0, 0.2}, {1, -0.889, 0.4}, {2, -0.667, 0.8}, {3, -0.444, 1.2}, {4, -0.222, 1.6},
                      {5, 0.0, 2.0},  {6, 0.25, 2.4},   {7, 0.5, 2.8},    {8, 0.75, 3.2},   {9, 1.0, 3.6}};
  for (const Row& row : rows) {
    const int speed = systemMouseSpeed(row.page);
    EXPECT_NEAR(libinputAccelSpeed(speed), row.libinput, 5e-4) << "page " << int(row.page);
    EXPECT_NEAR(xAccelerationFactor(speed), row.xFactor, 1e-9) << "page " << int(row.page);
  }
  EXPECT_EQ(libinputAccelSpeed(20), 1.0) << "out of the page's range: clamped";
  EXPECT_EQ(libinputAccelSpeed(0), -1.0);

  const double scroll[] = {0.333, 0.667, 1.0, 1.333, 1.667, 2.0, 2.333, 2.667, 3.0, 3.333};
  for (std::uint8_t step = 0; step < 10; ++step)
    EXPECT_NEAR(plasmaScrollFactor(wheelScrollLines(step)), scroll[step], 5e-4) << "lines " << step + 1;
}

// A desktop on a -1..1 scale that keeps its values in memory, like a user's session would.
class FakeDesktop : public test::StandInPointer {
 public:
  explicit FakeDesktop(std::string name = "fake") : StandInPointer(std::move(name)) {
    speed = 0.3;  // the user's own
    scale = [](PointerSetting setting, int toolValue) {
      return setting == PointerSetting::Speed ? libinputAccelSpeed(toolValue) : toolValue;
    };
  }
};

class DesktopPointerSessionTest : public ::testing::Test {
 protected:
  DesktopPointerSession session(DesktopPointer& desktop) { return {desktop, ini, keepFile}; }
  [[nodiscard]] std::string kept(const char* section, const char* key) const {
    return ini.getString(keepFile, section, key, 64);
  }

  test::TempDir dir;
  StdFileStore store;
  IniFiles ini{store};
  std::string keepFile = dir.file("desktop-pointer.ini");
  FakeDesktop desktop;
};

TEST_F(DesktopPointerSessionTest, ExitRestoresTheSpeedFoundBeforeTheFirstChangeAndLeavesTheWheelLines) {
  auto run = session(desktop);
  EXPECT_TRUE(run.set(PointerSetting::Speed, 18));
  EXPECT_EQ(desktop.speed, 1.0);
  EXPECT_EQ(kept("fake", "SpeedBefore"), "0.3") << "kept on disk before the change";
  EXPECT_TRUE(run.set(PointerSetting::Speed, 4));  // a second apply: still the user's 0.3 to restore
  EXPECT_TRUE(run.set(PointerSetting::WheelLines, 7));
  run.restore();
  EXPECT_EQ(desktop.speed, 0.3);
  EXPECT_EQ(desktop.lines, 7) << "wheel lines stay as applied";
  EXPECT_EQ(kept("fake", "SpeedBefore"), "") << "nothing left to restore after a clean exit";
  run.restore();
  EXPECT_EQ(desktop.speed, 0.3);
}

TEST_F(DesktopPointerSessionTest, ADesktopThatDoesNotAnswerIsLeftAloneAndNothingIsRestored) {
  desktop.answers = false;
  auto run = session(desktop);
  EXPECT_FALSE(run.set(PointerSetting::Speed, 18));
  EXPECT_EQ(desktop.speed, 0.3);
  desktop.answers = true;
  desktop.speed = 0.7;  // changed by the user meanwhile
  run.restore();
  EXPECT_EQ(desktop.speed, 0.7);
  EXPECT_FALSE(std::filesystem::exists(keepFile));
}

// A run that never reached its exit (killed, crashed) leaves its record; the next run restores it.
TEST_F(DesktopPointerSessionTest, TheNextRunRestoresWhatACrashedRunChanged) {
  {
    auto crashed = session(desktop);
    (void)crashed.set(PointerSetting::Speed, 2);
  }
  ASSERT_NE(desktop.speed, 0.3);
  auto next = session(desktop);
  (void)next.set(PointerSetting::Speed, 16);
  next.restore();
  EXPECT_EQ(desktop.speed, 0.3);
}

TEST_F(DesktopPointerSessionTest, AKeptSpeedIsDroppedWhenTheDesktopNoLongerHoldsTheToolsValue) {
  {
    auto crashed = session(desktop);
    (void)crashed.set(PointerSetting::Speed, 2);
  }
  desktop.speed = -0.1;  // the user chose another speed in the desktop's panel since
  auto next = session(desktop);
  EXPECT_EQ(kept("fake", "SpeedBefore"), "");
  (void)next.set(PointerSetting::Speed, 16);
  next.restore();
  EXPECT_EQ(desktop.speed, -0.1);
}

TEST_F(DesktopPointerSessionTest, ARefusedRestoreStaysKeptForTheNextRun) {
  auto run = session(desktop);
  (void)run.set(PointerSetting::Speed, 2);
  desktop.takes = false;  // the mouse went away with its device
  run.restore();
  EXPECT_EQ(kept("fake", "SpeedBefore"), "0.3");
  desktop.takes = true;
  auto next = session(desktop);
  next.restore();  // without an apply of its own (no mouse at start-up)
  EXPECT_EQ(desktop.speed, 0.3);
}

TEST_F(DesktopPointerSessionTest, AValueKeptOnAnotherDesktopIsNotRestoredHere) {
  FakeDesktop gnome("gnome");
  {
    auto crashed = session(gnome);
    (void)crashed.set(PointerSetting::Speed, 2);
  }
  FakeDesktop plasma("plasma");
  plasma.speed = -0.5;
  auto run = session(plasma);
  run.restore();
  EXPECT_EQ(plasma.speed, -0.5);
  EXPECT_EQ(kept("gnome", "SpeedBefore"), "0.3") << "still there for the next GNOME session";
}

}  // namespace
}  // namespace kov
