#pragma once
// The system's HID backend, chosen by the build: hidapi over hidraw on Linux
// (platform/hidraw), hidapi over SetupAPI and hid.dll on Windows (platform/windows/hid). The
// program asks for it here and never names the platform.

#include <memory>

#include "core/device/hid_backend.hpp"

namespace kov {

[[nodiscard]] std::unique_ptr<HidBackend> makeSystemHidBackend();

}  // namespace kov
