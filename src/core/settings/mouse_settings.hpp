#pragma once
// The one working copy of the mouse settings, the meaning of button function codes, and every
// edit the window makes to the copy. Nothing here touches a file or the device: Save and Apply
// do that.
//
// The lighting preview sees the working copy only as its DeviceThreadSettings part, whose
// members are all atomics; everything else is the window's. The listener and the executor never
// read the working copy: a press does what the mouse was last given (AppliedFunctions).

#include <array>
#include <atomic>
#include <cstdint>

namespace kov {

constexpr int kButtonSlots = 6;
constexpr int kDpiLevels = 4;
constexpr std::int32_t kLeftClickFunction = 1;
constexpr std::int32_t kDefaultFireTime = 50;
constexpr std::int32_t kMaxFireTime = 300;
// The ends of the stepped values (the settings table's rows read them): a DPI step takes 800,
// 1200, 1600, 2400, 3200 DPI; pointer speed and wheel lines have steps 0..9.
inline constexpr std::int32_t kTopDpiStep = 4;
inline constexpr int kDpiStepChoices = kTopDpiStep + 1;
inline constexpr std::int32_t kTopLedMode = 3;
inline constexpr std::int32_t kTopSpeedStep = 9;
constexpr std::int32_t kAppliedConfig = 6;   // section holding what was last sent to the mouse
constexpr std::int32_t kTransferConfig = 7;  // section of exported and imported settings files

// Device button number of each slot; the mouse reports device button b as event code 240 + b.
// Slots 3 and 4 carry device buttons 5 and 4.
constexpr std::array<std::int32_t, kButtonSlots> slotDeviceButton{1, 2, 3, 5, 4, 6};
constexpr std::array<std::int32_t, kButtonSlots> defaultButtonFunction{1, 2, 3, 5, 4, 6};

// The fields that threads other than the window's read or write. Only atomics (or arrays of
// them) may be members: checkOnlyAtomics in mouse_settings.cpp fails to compile otherwise, and
// the device threads are given this part alone, so reading any other field from them does not
// compile either.
struct DeviceThreadSettings {
  std::array<std::atomic<std::int32_t>, kButtonSlots> buttonFunction{};
  std::atomic<std::int32_t> macroLoopMode{0};
  std::atomic<std::int32_t> dpiLevel{0};  // also written by the listener when the mouse reports a change
  // Filled by the apply step; 0 until the first apply.
  std::atomic<std::uint8_t> appliedLedMode{0};
  std::array<std::atomic<std::int32_t>, kButtonSlots> slotReportsDpi{};
};

// Every value is held as whole as the file stores it: a value the window cannot set (a
// hand-edited file) is moved to the nearest one it can by keepWithinSettableRange, which is
// said, and only then narrowed to the byte a report carries. Read through a byte it would wrap
// (a DPI step of 257 as 1) and no check could tell.
struct MouseSettings : DeviceThreadSettings {
  std::int32_t wheelStatus = 0;
  std::array<std::int32_t, kDpiLevels> dpiStep{};
  std::array<std::uint8_t, kDpiLevels> dpiLevelEnabled{};
  std::int32_t ledMode = 0;
  std::int32_t pointerSpeed = 0;
  std::int32_t wheelSpeed = 0;
  std::int32_t usbSpeed = 0;  // stored and carried along; nothing shows or sends it
  std::int32_t fireTime = 0;
#ifdef KOV_TRIAL_SETTING
  std::int32_t trialSetting = 0;  // the trial build's throwaway setting (settings_table.hpp)
#endif

  // Filled by the apply step; 0 until the first apply.
  std::array<std::uint8_t, kDpiLevels> appliedDpiCode{};
  std::uint8_t appliedMouseSpeed = 0;
};

// ---- Function codes -------------------------------------------------------------------

enum class FunctionKind {
  None,        // 0, 7..10, 18..20, 53 and above
  Mouse,       // 1..6, 11..17: run by the mouse itself
  MediaKey,    // 21..30: a consumer-control key sent by the tool
  ConstMacro,  // 31..38
  Program,     // 39 (calculator), 40 (terminal)
  UserMacro,   // 41..52
};

[[nodiscard]] FunctionKind functionKind(std::int32_t code) noexcept;

// ---- Value mappings (the device codes are in device/device_protocol.hpp) ----------------

// A step below the first reads as the first, one past the last as the last.
[[nodiscard]] std::int32_t dpiValue(std::int32_t step) noexcept;          // 800, 1200, 1600, 2400; else 3200
[[nodiscard]] std::int32_t systemMouseSpeed(std::int32_t step) noexcept;  // 1, 2, 4 … 16; 9 and up → 18
// The desktop's own pointer speed on that scale, and the step that sets it (the advanced page
// marks that step).
inline constexpr std::int32_t kDesktopDefaultMouseSpeed = 10;
[[nodiscard]] std::int32_t defaultPointerSpeedStep() noexcept;
[[nodiscard]] std::int32_t wheelScrollLines(std::int32_t step) noexcept;    // step + 1
[[nodiscard]] std::uint8_t dpiEnableMask(const MouseSettings& s) noexcept;  // bit L = level L enabled

// ---- Edits by the window ---------------------------------------------------------------

// Writes the code, then keeps one slot on the left-click function: when none holds it, the
// slot after the edited one gets it, or the last slot itself when it was the one edited.
void setButtonFunction(MouseSettings& s, int slot, std::int32_t code) noexcept;
// When no slot holds the left-click function, gives it to slot 0. Returns whether it did.
bool ensureLeftClickSlot(MouseSettings& s) noexcept;
void setWheelStatus(MouseSettings& s, std::int32_t value) noexcept;
void toggleMacroLoopMode(MouseSettings& s) noexcept;
// Selects the level only when it is enabled.
void selectDpiLevel(MouseSettings& s, int level) noexcept;
// Enables a disabled level; disabling the current level moves it to the next enabled one; the
// last enabled level stays enabled.
void toggleDpiLevelEnabled(MouseSettings& s, int level) noexcept;
void setDpiStep(MouseSettings& s, int level, std::int32_t step) noexcept;
void setLedMode(MouseSettings& s, std::int32_t mode) noexcept;
void setPointerSpeed(MouseSettings& s, std::int32_t step) noexcept;
void setWheelSpeed(MouseSettings& s, std::int32_t step) noexcept;
// fireTime = (x − boxX) · 300 / width; a point outside the box clamps to its ends.
void setFireTimeFromSlider(MouseSettings& s, std::int32_t x, std::int32_t boxX, std::int32_t width) noexcept;
void stepFireTime(MouseSettings& s, int direction) noexcept;

// ---- Edits by other subsystems ---------------------------------------------------------

// The level the mouse reported with a DPI button event (listener thread).
void setDpiLevelFromDevice(DeviceThreadSettings& s, std::int32_t level) noexcept;

}  // namespace kov
