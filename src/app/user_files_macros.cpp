// The buttons follow the user macros they carry: a macro deleted or a file imported moves the
// buttons with their macros (in the working copy and in every configuration of the settings
// file), and a language switch says which buttons now play another macro.

#include <algorithm>

#include "app/user_files.hpp"
#include "core/settings/language_table.hpp"
#include "core/settings/macro_slots.hpp"
#include "core/settings/settings_store.hpp"
#include "ui/window/skin_fonts.hpp"

namespace kov {

namespace {

// Two macros play the same when their repeat and their steps with the delays are the same; the
// name and the step slots past the last step play no part.
bool playsTheSame(const MacroRecord& a, const MacroRecord& b) {
  if (a.repeatMode() != b.repeatMode() || a.stepCount() != b.stepCount()) return false;
  if (a.repeatMode() != 0 && a.repeatCount() != b.repeatCount()) return false;
  for (int k = 0; k < a.stepCount(); ++k)
    if (a.stepCode(k) != b.stepCode(k) || a.stepType(k) != b.stepType(k) || a.delay(k) != b.delay(k)) return false;
  return true;
}

}  // namespace

std::vector<LostMacro> UserFiles::followMacroSlots(const MacroSlotChange& change,
                                                  const std::vector<std::string>& namesBefore,
                                                  const std::vector<LostMacro>& givenBack,
                                                  const std::optional<std::string>& said) {
  const auto& runtime = model_.runtime;
  std::vector<LostMacro> lost = kov::followMacroSlots(model_.settings, change, givenBack);
  const FollowedFile file = kov::followMacroSlots(model_.ini, runtime.configFilePath(), change, givenBack);
  lost.insert(lost.end(), file.lost.begin(), file.lost.end());
  const std::string line = lostMacrosMessage(
      runtime.language, change.kind, lost, runtime.currentConfig,
      [&namesBefore](int macro) {
        return macro >= 0 && macro < static_cast<int>(namesBefore.size()) ? namesBefore[static_cast<std::size_t>(macro)]
                                                                          : std::string();
      },
      [this](std::int32_t code) { return slotLabel(code, model_.layouts, model_.macros); });
  if (!file.saved) {
    reportSaveFailure(UnsavedWork::MacroButtons, runtime.configFilePath());
  } else if (said) {
    std::string text = *said;
    if (!text.empty() && !line.empty()) text += resources(runtime.language).macroSlots.separator;
    text += line;
    if (!text.empty()) messages_.confirm(toQString(text));
  }
  return lost;
}

std::vector<std::optional<MacroRecord>> UserFiles::macrosOnButtons() const {
  std::vector<std::optional<MacroRecord>> playing(kButtonSlots);
  const MacroStore& store = model_.macros;
  std::lock_guard lock(store.mutex);
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const int macro = model_.settings.buttonFunction[static_cast<std::size_t>(slot)].load() - kFirstUserMacroFunction;
    if (macro < 0 || macro >= kMaxUserMacros) continue;
    // A slot beyond the list plays nothing the user can see: an empty record stands for it.
    playing[static_cast<std::size_t>(slot)] =
        macro < store.userMacroCount ? store.userMacros[static_cast<std::size_t>(macro)] : MacroRecord{};
  }
  return playing;
}

void UserFiles::tellButtonsThatNowPlayOthers(const std::vector<std::optional<MacroRecord>>& before) {
  const std::vector<std::optional<MacroRecord>> now = macrosOnButtons();
  std::vector<NowPlays> changed;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const auto& was = before[static_cast<std::size_t>(slot)];
    const auto& is = now[static_cast<std::size_t>(slot)];
    if (!is || (was && playsTheSame(*was, *is))) continue;
    const int macro = model_.settings.buttonFunction[static_cast<std::size_t>(slot)].load() - kFirstUserMacroFunction;
    NowPlays button{slot, std::nullopt};
    if (macro < model_.macros.userMacroCount) button.macro = is->nameUtf8();
    changed.push_back(std::move(button));
  }
  const std::string line = nowPlaysMessage(model_.runtime.language, changed);
  if (!line.empty()) messages_.confirm(toQString(line));
}

}  // namespace kov
