// Saves configurations in a tight loop until killed: the crash-safety test kills this process
// at random moments and then checks the settings file. Each save writes one generation number
// into every key of one section, so a half-written section would show mixed numbers.
//
// usage: kov_save_loop CONFIG_FILE FIRST_GENERATION

#include <cstdlib>
#include <string>

#include "platform/posix/posix_file_store.hpp"
#include "core/settings/settings_store.hpp"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string file = argv[1];
  kov::PosixFileStore store;
  kov::IniFiles ini(store);
  kov::MouseSettings s;
  for (long generation = std::atol(argv[2]);; ++generation) {
    const auto g = static_cast<std::int32_t>(generation);
    for (auto& code : s.buttonFunction) code = g;
    s.dpiLevel = g;
    s.wheelStatus = g;
    s.macroLoopMode = g;
    s.fireTime = g;
    for (auto& step : s.dpiStep) step = static_cast<std::uint8_t>(g & 0xFF);
    for (auto& enabled : s.dpiLevelEnabled) enabled = 1;
    s.ledMode = s.pointerSpeed = s.wheelSpeed = s.usbSpeed = static_cast<std::uint8_t>(g & 0xFF);
    if (!kov::saveSettings(ini, file, 1 + g % 5, s)) return 1;
    if (!kov::writeCurrentConfig(ini, file, g)) return 1;
  }
}
