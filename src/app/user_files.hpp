#pragma once
// The user's files behind the window's commands: a configuration loaded, saved, imported and
// exported, the user macro file kept in step with the macros in memory, failed saves told, and
// the files of restore defaults. What the user is told goes through WindowMessages.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app_model.hpp"
#include "app/window_messages.hpp"
#include "core/macros/user_macro_file.hpp"
#include "core/settings/file_messages.hpp"
#include "core/settings/macro_slots.hpp"
#include "ui/macro_page/macro_page.hpp"

namespace kov {

// The local time as the names of kept-aside files carry it.
[[nodiscard]] std::string fileTimeStamp();

class UserFiles {
 public:
  UserFiles(AppModel& model, WindowMessages& messages);

  // Loads configuration `section` of the settings file into the working copy; keys it lacks take
  // the factory values of factoryProfile, and the user is told (loadProfile).
  void loadConfiguration(std::int32_t section, std::int32_t factoryProfile);
  // The user macro file of the language in force, then the constant macros.
  void loadMacros();
  void loadUserMacros();  // the user macro file of the language in force
  bool saveMacros(MacroSave why);
  // Before a language switch: what is shown reaches this language's macro file, or the switch
  // would drop it. False (and the user told) when it could not be written.
  bool saveMacrosBeforeLanguageSwitch();
  // Tells the user what was not saved in `file`, and why: the failed write's reason, else what a
  // check of the file finds.
  void reportSaveFailure(UnsavedWork what, const std::string& file, int profile = 0, const WriteCheck& why = {});

  // Save, Import and Export of the working copy; the file dialogs open over `parent`.
  void saveConfiguration();
  void importSettings(QWidget* parent);
  void exportSettings(QWidget* parent);

  // Restore defaults, once the user said yes: both files backed up, then the factory settings
  // and the default macros written. Nothing when a backup failed (the user is told).
  struct Restored {
    WriteCheck settingsSaved;  // how each file took its write
    WriteCheck macrosSaved;
  };
  [[nodiscard]] std::optional<Restored> restoreDefaults();
  // What of a restore was not saved, told once its apply started.
  void reportRestoreFailures(const Restored& restored);

  // user_files_macros.cpp: the buttons follow the user macros they carry. After a change of the
  // user macros (MacroPageContext::macroSlotsChanged), in the working copy and the file: the
  // buttons that lost their macro (the mouse's own follow through DeviceLink::followMacroSlots).
  std::vector<LostMacro> followMacroSlots(const MacroSlotChange& change, const std::vector<std::string>& namesBefore,
                                 const std::vector<LostMacro>& givenBack, const std::optional<std::string>& said);
  // What each button carrying a user macro plays now, by slot (empty when it carries none).
  [[nodiscard]] std::vector<std::optional<MacroRecord>> macrosOnButtons() const;
  // After the user macros were replaced by another list: which buttons now play another macro.
  void tellButtonsThatNowPlayOthers(const std::vector<std::optional<MacroRecord>>& before);

  // Runs `writes`, which change both the user macro file of the language in force and the
  // settings file (a macro deleted or imported and the buttons that follow it, a language
  // switch), as one change: a kill between the two writes leaves neither half (ChangeJournal).
  void asOneChange(const std::function<void()>& writes);

  // The window is going away: a failed save is said in a box, since a line in it would not be
  // seen.
  void windowClosing() { windowClosing_ = true; }

 private:
  AppModel& model_;
  WindowMessages& messages_;
  UserMacroFile macroFile_;
  bool windowClosing_ = false;
  std::set<std::string> toldThisSession_;  // the faults of loads already said
};

}  // namespace kov
