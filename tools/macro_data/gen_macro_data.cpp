// Writes the macro files shipped with the program: the eight constant macros, the default user
// macros of each language (which are also the first-run user macro files). The macros are
// described here once, readably; the files are generated, committed under res/, and a test
// regenerates them to check that both still agree.
//
// usage: kov_gen_macro_data OUTPUT_FOLDER   (writes OUTPUT_FOLDER/constMacro.dat, ...)

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include "core/common/file_store.hpp"
#include "core/common/ini_file.hpp"
#include "core/macros/macro_file.hpp"

namespace {

using kov::MacroRecord;

// Windows virtual-key codes, the form the macro files carry.
constexpr std::uint8_t kVkTab = 0x09, kVkReturn = 0x0D, VK_SNAPSHOT = 0x2C, kVkLcontrol = 0xA2, kVkLshift = 0xA0,
                       VK_LMENU = 0xA4, MOUSE_LEFT = 240;
constexpr std::uint16_t kKeyDelay = 30;

struct MacroBuilder {
  MacroRecord record;

  explicit MacroBuilder(const std::string& name) {
    record.setNameUtf8(name);
    record.setRepeatCount(1);  // played once; the editor keeps the count at 1 or more
  }

  MacroBuilder& step(std::uint8_t virtualKey, std::uint8_t type, std::uint16_t delay = kKeyDelay) {
    const int k = record.stepCount();
    record.setStep(k, kov::virtualKeyToKeyCode(virtualKey), type);
    record.setDelay(k, delay);
    record.setStepCount(static_cast<std::uint8_t>(k + 1));
    return *this;
  }
  MacroBuilder& tap(std::uint8_t virtualKey, std::uint16_t holdMs = kKeyDelay, std::uint16_t afterMs = kKeyDelay) {
    return step(virtualKey, kov::kStepDown, holdMs).step(virtualKey, kov::kStepUp, afterMs);
  }
  // Presses the keys in order and releases them in reverse, like a person typing a shortcut.
  MacroBuilder& chord(std::initializer_list<std::uint8_t> keys) {
    for (auto key : keys) step(key, kov::kStepDown);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) step(*it, kov::kStepUp);
    return *this;
  }
};

std::vector<MacroRecord> constantMacros() {
  std::vector<MacroRecord> macros;
  const auto shortcut = [&](const char* name, std::initializer_list<std::uint8_t> keys) {
    macros.push_back(MacroBuilder(name).chord(keys).record);
  };
  shortcut("Copy", {kVkLcontrol, 'C'});
  shortcut("Paste", {kVkLcontrol, 'V'});
  shortcut("Cut", {kVkLcontrol, 'X'});
  shortcut("Undo", {kVkLcontrol, 'Z'});
  shortcut("Redo", {kVkLcontrol, 'Y'});
  shortcut("Select all", {kVkLcontrol, 'A'});
  shortcut("Save", {kVkLcontrol, 'S'});
  shortcut("Switch window", {VK_LMENU, kVkTab});
  return macros;
}

// The default user macros; names per language, steps the same.
std::vector<MacroRecord> defaultUserMacros(bool english) {
  const auto name = [english](const char* en, const char* cn) { return std::string(english ? en : cn); };
  std::vector<MacroRecord> macros;
  macros.push_back(MacroBuilder(name("New tab", "新建标签页")).chord({kVkLcontrol, 'T'}).record);
  macros.push_back(MacroBuilder(name("Close tab", "关闭标签页")).chord({kVkLcontrol, 'W'}).record);
  macros.push_back(MacroBuilder(name("Reopen tab", "恢复标签页")).chord({kVkLcontrol, kVkLshift, 'T'}).record);
  macros.push_back(MacroBuilder(name("Screenshot", "截图")).tap(VK_SNAPSHOT).record);
  // Three quick left clicks.
  MacroBuilder burst(name("Triple shot", "三连发"));
  burst.tap(MOUSE_LEFT, 20, 60).tap(MOUSE_LEFT, 20, 60).tap(MOUSE_LEFT, 20, 60);
  macros.push_back(burst.record);
  // Opens the chat, types gg and sends it.
  macros.push_back(
      MacroBuilder(name("Chat: gg", "聊天：gg")).tap(kVkReturn, 30, 80).tap('G').tap('G').tap(kVkReturn).record);
  return macros;
}

bool writeSet(kov::IniFiles& ini, const std::string& path, const std::vector<MacroRecord>& macros) {
  kov::MacroStore store;
  for (std::size_t i = 0; i < macros.size(); ++i) store.userMacros[i] = macros[i];
  store.userMacroCount = static_cast<std::int16_t>(macros.size());
  std::filesystem::remove(path);  // a fresh file: no keys left from an earlier, longer set
  return kov::writeUserMacroFile(ini, path, store).ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kov_gen_macro_data OUTPUT_FOLDER\n";
    return 2;
  }
  const std::string out = argv[1];
  std::filesystem::create_directories(out + "/skins/INI_EN");
  std::filesystem::create_directories(out + "/skins/INI_CN");
  kov::StdFileStore files;
  kov::IniFiles ini(files);
  const bool ok = writeSet(ini, out + "/constMacro.dat", constantMacros()) &&
                  writeSet(ini, out + "/Macro_EN.dat", defaultUserMacros(true)) &&
                  writeSet(ini, out + "/Macro_CN.dat", defaultUserMacros(false)) &&
                  writeSet(ini, out + "/skins/INI_EN/defMacro.dat", defaultUserMacros(true)) &&
                  writeSet(ini, out + "/skins/INI_CN/defMacro.dat", defaultUserMacros(false));
  if (!ok) std::cerr << "kov_gen_macro_data: cannot write into " << out << "\n";
  return ok ? 0 : 1;
}
