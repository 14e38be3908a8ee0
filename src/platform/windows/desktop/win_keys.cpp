/*
 * Turns the keyboard layout in force into key labels. printedByLayoutInForce asks Windows what
 * each scan code prints with no modifier held. layoutLabels runs that over all 256 key codes once
 * and keeps the results, and the labeler it returns answers each later lookup from that table.
 * WinKeyLabels builds a fresh table on each call to current(), so a layout changed in the meantime
 * shows.
 */
#include "platform/windows/desktop/win_keys.hpp"

#include <windows.h>

#include <QString>
#include <array>
#include <memory>

#include "core/macros/key_codes.hpp"
#include "platform/system/key_positions.hpp"
#include "platform/windows/desktop/scan_codes.hpp"

namespace kov {

namespace {


// ToUnicodeEx's flag that leaves the keyboard state (a pending dead key) alone.
constexpr UINT kKeepKeyboardState = 0x4;

// Keeps only the first character, as a capital: a surrogate pair counts as one code point, and
// space, C0 controls and DEL give an empty label. For printed "é" the label is "É".
std::string labelOf(const std::u16string& printed) {
  if (printed.empty()) return {};
  const QString text = QString::fromUtf16(printed.data(), static_cast<qsizetype>(printed.size()));
  const char32_t first = text.at(0).isHighSurrogate() && text.size() > 1
                             ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                             : text.at(0).unicode();
  if (first <= 0x20 || first == 0x7F) return {};
  const char32_t upper = QChar::toUpper(first);
  return QString::fromUcs4(&upper, 1).toStdString();
}

}  // namespace

PrintedByScanCode printedByLayoutInForce() {
  // The layout is taken once, here: the returned function keeps asking this layout even after the
  // user switches to another.
  const HKL layout = GetKeyboardLayout(0);
  return [layout](std::uint32_t scanCode) -> std::u16string {
    const UINT virtualKey = MapVirtualKeyExW(scanCode, MAPVK_VSC_TO_VK_EX, layout);
    if (virtualKey == 0) return {};
    // All keys are up, so the character is the one the key gives without Shift, AltGr or Ctrl.
    const std::array<BYTE, 256> noModifiers{};
    std::array<wchar_t, 8> text{};
    const int got = ToUnicodeEx(virtualKey, scanCode, noModifiers.data(), text.data(), static_cast<int>(text.size()),
                                kKeepKeyboardState, layout);
    if (got < 0) {
      // A dead key. Where the flag above is not known (before Windows 10 1607) the dead key is now
      // pending: a second call takes it back out.
      (void)ToUnicodeEx(virtualKey, scanCode, noModifiers.data(), text.data(), static_cast<int>(text.size()),
                        kKeepKeyboardState, layout);
      return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), static_cast<std::size_t>(got));
  };
}

// The table is built eagerly and shared, so copies of the labeler share one array. Key codes for
// which printedByLayout is false, or that have no evdev code or a scan code of 0, keep an empty
// entry and fall back to keyCodeName.
KeyLabeler layoutLabels(const PrintedByScanCode& printed) {
  auto labels = std::make_shared<std::array<std::string, 256>>();
  for (int code = 0; code < 256; ++code) {
    const auto key = static_cast<KeyCode>(code);
    if (!printedByLayout(key)) continue;
    const auto evdev = evdevCodeOfVirtualKey(keyCodeToVirtualKey(key));
    if (!evdev) continue;
    const std::uint32_t scanCode = scanCodeOfEvdevCode(*evdev);
    if (scanCode != 0) (*labels)[static_cast<std::size_t>(code)] = labelOf(printed(scanCode));
  }
  return [labels](KeyCode code) {
    const std::string& label = (*labels)[code];
    return label.empty() ? keyCodeName(code) : label;
  };
}

std::optional<std::uint8_t> recordedVirtualKey(std::uint32_t nativeVirtualKey, std::uint32_t nativeScanCode) noexcept {
  return virtualKeyFromWindows(nativeVirtualKey, nativeScanCode);
}

std::unique_ptr<LayoutKeyLabels> makeLayoutKeyLabels() { return std::make_unique<WinKeyLabels>(); }

}  // namespace kov
