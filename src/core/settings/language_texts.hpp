#pragma once
// The window's texts that take values, in the language in force; the fixed ones are read from
// resources(language).texts and .menus directly. UTF-8.

#include <string>
#include <string_view>

#include "core/settings/language_table.hpp"

namespace kov {

[[nodiscard]] inline std::string plugInPrompt(Language language) {
  return fillIn(resources(language).texts.plugInPrompt, {kDeviceName});
}

// Shown when the mouse is present but this user may not open it.
// rulesFile is the shipped rule (…/linux/70-kov-glide.rules).
[[nodiscard]] inline std::string noPermissionMessage(Language language, const std::string& rulesFile) {
  return fillIn(resources(language).texts.noPermission, {kDeviceName, rulesFile});
}

// Shown once per apply when some of its reports did not reach the mouse (refused, timed out,
// or the mouse went away). Bit i of failedGroups names group i, in sending order: button
// functions, wheel, DPI levels, lighting, fire interval.
[[nodiscard]] inline std::string settingsNotSentMessage(Language language, unsigned failedGroups) {
  const LanguageTexts& texts = resources(language).texts;
  std::string names;
  for (std::size_t i = 0; i < texts.settingGroups.size(); ++i) {
    if ((failedGroups & (1u << i)) == 0) continue;
    if (!names.empty()) names += texts.listSeparator;
    names += texts.settingGroups[i];
  }
  return fillIn(texts.settingsNotSent, {names});
}

[[nodiscard]] inline std::string aboutVersionLine(Language language, std::string_view version) {
  return fillIn(resources(language).texts.aboutVersion, {version});
}

// What the left-button warning says happens to the button that takes the left click over:
// `button` becomes `leftClick`, or keeps it when it is the edited button itself.
[[nodiscard]] inline std::string leftClickTakenBy(Language language, std::string_view button,
                                                  std::string_view leftClick, bool editedButtonKeepsIt) {
  const LanguageTexts& texts = resources(language).texts;
  return fillIn(editedButtonKeepsIt ? texts.leftClickStays : texts.leftClickMoves, {button, leftClick});
}

[[nodiscard]] inline std::string profileSavedConfirmation(Language language, int config) {
  return fillIn(resources(language).texts.profileSaved, {std::to_string(config)});
}

// What an import that took brought in; `fileName` without its folder.
[[nodiscard]] inline std::string profileImportedConfirmation(Language language, std::string_view fileName) {
  return fillIn(resources(language).texts.profileImported, {fileName});
}
[[nodiscard]] inline std::string macrosImportedConfirmation(Language language, std::string_view fileName, int count) {
  const LanguageTexts& texts = resources(language).texts;
  return fillIn(count == 1 ? texts.macroImportedOne : texts.macroImportedMany, {fileName, std::to_string(count)});
}

// The tray menu's commands, by the id of any language's menu: a menu still open across a
// language switch delivers the other language's id.
[[nodiscard]] constexpr bool isShowWindowCommand(int id) {
  for (const LanguageResources* language : kLanguageTable) {
    if (language->menus.showWindow.commandId == id) return true;
  }
  return false;
}
[[nodiscard]] constexpr bool isExitToolCommand(int id) {
  for (const LanguageResources* language : kLanguageTable) {
    if (language->menus.exitTool.commandId == id) return true;
  }
  return false;
}

}  // namespace kov
