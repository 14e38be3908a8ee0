#pragma once
// The platform's backends of the device link's system seams, chosen by the build.

#include <memory>

#include "core/device/system_services.hpp"
#include "core/device/thread_priority.hpp"

namespace kov {

// Starts the calculator and the terminal of this platform.
[[nodiscard]] std::unique_ptr<ProgramLauncher> makeProgramLauncher();

// Runs the device threads ahead of ordinary threads where the system allows it.
[[nodiscard]] std::unique_ptr<ThreadPriority> makeDeviceThreadPriority();

}  // namespace kov
