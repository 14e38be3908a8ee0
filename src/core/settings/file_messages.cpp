/*
 * Builds the messages shown to the user about saving, reading, importing, restoring and undoing
 * files, in the chosen language. Each public function takes that language's texts from resources()
 * and fills their placeholders with fillIn. The helpers turn a WriteCheck into a reason, an
 * UnsavedWork into the work that was lost, and an import result into its refusal. A reason that is
 * unknown comes back empty, and each caller then either leaves the reason out or puts a fixed
 * wording in its place.
 */
#include "core/settings/file_messages.hpp"

#include "core/settings/language_table.hpp"
#include "core/settings/language_texts.hpp"

namespace kov {

namespace {

// The reason in words, or empty when it is not known.
std::string reason(const FileMessageTexts& texts, const WriteCheck& why) {
  switch (why.problem) {
    case WriteProblem::None:
      return {};
    case WriteProblem::ReadOnly:
      return std::string(texts.readOnly);
    case WriteProblem::Full:
      return std::string(texts.diskFull);
    case WriteProblem::NoPermission:
      return std::string(texts.noPermission);
    case WriteProblem::Other:
      // The detail may be empty, which callers treat as no known reason.
      return why.detail;
    case WriteProblem::FileReadOnly:
      return std::string(texts.fileReadOnly);
    case WriteProblem::OthersCanWrite:  // detail: a folder above it, when it is the one at fault
      // A non-empty detail names the folder above that is at fault, and is filled into the parent
      // wording.
      return why.detail.empty() ? std::string(texts.othersCanWrite) : fillIn(texts.parentOthersCanWrite, {why.detail});
    case WriteProblem::OtherOwner:
      return why.detail.empty() ? std::string(texts.otherOwner) : fillIn(texts.parentOtherOwner, {why.detail});
  }
  // Reached only for a value outside the listed enumerators, which gets no reason.
  return {};
}

std::string inParentheses(const FileMessageTexts& texts, const std::string& text) {
  // An empty reason gives nothing at all, so a message never shows empty parentheses.
  if (text.empty()) return {};
  return fillIn(texts.inParentheses, {text});
}

std::string unsavedWork(const FileMessageTexts& texts, UnsavedWork what, int profile) {
  switch (what) {
    case UnsavedWork::Profile:
      // The profile number is used only here; every other kind ignores it.
      return fillIn(texts.profileNotSaved, {std::to_string(profile)});
    case UnsavedWork::AppliedSettings:
      return std::string(texts.appliedNotWritten);
    case UnsavedWork::HiddenDpiLevel:
      return std::string(texts.dpiLevelNotSaved);
    case UnsavedWork::FactorySettings:
      return std::string(texts.factoryNotSaved);
    case UnsavedWork::DeviceDpiLevel:
      return std::string(texts.deviceDpiLevelNotSaved);
    case UnsavedWork::Language:
      return std::string(texts.languageNotSaved);
    case UnsavedWork::Macros:
      return std::string(texts.macrosNotSaved);
    case UnsavedWork::ExportedProfile:
      return std::string(texts.profileNotExported);
    case UnsavedWork::ExportedMacros:
      return std::string(texts.macrosNotExported);
    case UnsavedWork::MacroButtons:
      return std::string(texts.macroButtonsNotSaved);
  }
  return {};
}

std::string_view importRefusal(const FileMessageTexts& texts, ImportKind kind, ImportResult result) {
  const bool profile = kind == ImportKind::Profile;
  switch (result) {
    case ImportResult::Loaded:
      return {};
    case ImportResult::FileMissing:
      return texts.importMissing;
    case ImportResult::Unreadable:
      return texts.importUnreadable;
    case ImportResult::TooLarge:
      return texts.importTooLarge;
    case ImportResult::NotText:
      return texts.importNotText;
    case ImportResult::NoContent:
      // The same result is worded for settings or for macros depending on the import kind.
      return profile ? texts.importNoSettings : texts.importNoMacros;
    case ImportResult::Incomplete:
      return profile ? texts.importSettingsIncomplete : texts.importMacrosIncomplete;
    case ImportResult::OutOfRange:
      // Settings wording for either kind; its placeholder receives the offending key (see
      // importRefusedMessage).
      return texts.importSettingsOutOfRange;
  }
  return {};
}

std::string keyList(Language language, const std::vector<std::string_view>& keys) {
  std::string list;
  for (const std::string_view key : keys) {
    // The separator goes only between keys: {"A", "B"} gives "A", the separator, then "B", and an
    // empty list gives "".
    if (!list.empty()) list += resources(language).texts.listSeparator;
    list += key;
  }
  return list;
}

}  // namespace

std::string saveFailedMessage(Language language, UnsavedWork what, int profile, const WriteCheck& why) {
  const FileMessageTexts& texts = resources(language).fileMessages;
  const std::string because = reason(texts, why);
  // Without a known reason, the message says only what was not saved.
  if (because.empty()) return unsavedWork(texts, what, profile);
  return fillIn(texts.withReason, {unsavedWork(texts, what, profile), because});
}

std::string folderNotWritableMessage(Language language, const std::string& folder, const WriteCheck& why) {
  const FileMessageTexts& texts = resources(language).fileMessages;
  std::string because = reason(texts, why);
  // Falls back to a fixed wording, so the folder message always has a reason to fill in.
  if (because.empty()) because = texts.cannotBeWritten;
  const bool notPrivate = why.problem == WriteProblem::OthersCanWrite || why.problem == WriteProblem::OtherOwner;
  // For the two ownership and permission problems, a non-empty detail names the folder above, and
  // the three-placeholder wording is used.
  if (notPrivate && !why.detail.empty()) return fillIn(texts.folderParentNotPrivate, {folder, because, why.detail});
  return fillIn(notPrivate ? texts.folderNotPrivate : texts.folderNotWritable, {folder, because});
}

std::string settingsDamagedMessage(Language language, const std::string& file, const std::string& keptAs) {
  return fillIn(resources(language).fileMessages.settingsDamaged, {file, keptAs});
}

std::string settingsUnavailableMessage(Language language, const std::string& file) {
  return fillIn(resources(language).fileMessages.settingsUnavailable, {file});
}

std::string macroFileDamagedMessage(Language language, const std::string& file, int skipped,
                                    const std::optional<std::string>& keptAs, bool rewritten) {
  const FileMessageTexts& texts = resources(language).fileMessages;
  // The singular text is used only for exactly one skipped entry; 0 or 2 and more use the plural.
  std::string text =
      fillIn(skipped == 1 ? texts.macroFileDamagedOne : texts.macroFileDamagedMany, {file, std::to_string(skipped)});
  // No keptAs means no copy is mentioned; an empty one appends the not-copied text instead of a
  // path.
  if (!keptAs) return text;
  if (keptAs->empty()) return text + std::string(texts.macroFileNotCopied);
  text += fillIn(texts.macroFileKeptAs, {*keptAs});
  // The rewritten note follows only a kept copy, never the not-copied text.
  if (rewritten) text += texts.macroFileRewritten;
  return text;
}

std::string macroFileUnreadableMessage(Language language, const std::string& file, const std::string& keptAs,
                                       MacroFileReplacement replacement) {
  const FileMessageTexts& texts = resources(language).fileMessages;
  std::string text = fillIn(texts.macroFileUnreadable, {file});
  if (keptAs.empty()) return text + std::string(texts.macroFileNotCopied);
  text += fillIn(texts.macroFileKeptAs, {keptAs});
  // At most one of the two notes is added; any other replacement adds nothing.
  if (replacement == MacroFileReplacement::Shipped) text += texts.macroFileShippedInstead;
  if (replacement == MacroFileReplacement::Emptied) text += texts.macroFileEmptied;
  return text;
}

std::string importRefusedMessage(Language language, ImportKind kind, ImportResult result, std::string_view key) {
  // A successful import yields an empty message, with nothing to report.
  if (result == ImportResult::Loaded) return {};
  const FileMessageTexts& texts = resources(language).fileMessages;
  const std::string_view what = kind == ImportKind::Profile ? texts.profileKind : texts.macrosKind;
  // For OutOfRange the placeholder receives the key itself; for every other result it receives the
  // kind's name.
  const std::string_view value = result == ImportResult::OutOfRange ? key : what;
  // The refusal is filled first and then wrapped in the sentence saying that nothing was changed.
  return fillIn(texts.nothingChanged, {fillIn(importRefusal(texts, kind, result), {value})});
}

std::string settingsCompletedMessage(Language language, const std::string& file, const std::string& section,
                                     int factoryProfile, const std::vector<std::string_view>& keys,
                                     const std::optional<std::string>& keptAs) {
  const FileMessageTexts& texts = resources(language).fileMessages;
  std::string text =
      fillIn(texts.settingsCompleted, {section, file, keyList(language, keys), std::to_string(factoryProfile)});
  if (!keptAs) return text;
  // Shares the macro file's texts for the kept copy, or for a copy that could not be made.
  if (keptAs->empty()) return text + std::string(texts.macroFileNotCopied);
  return text + fillIn(texts.macroFileKeptAs, {*keptAs});
}

std::string settingsCorrectedMessage(Language language, int profile, const std::vector<std::string_view>& keys) {
  return fillIn(resources(language).fileMessages.settingsCorrected, {std::to_string(profile), keyList(language, keys)});
}

std::string unsavedMacrosBlockMessage(Language language, BlockedByUnsavedMacros what, const std::string& file) {
  const FileMessageTexts& texts = resources(language).fileMessages;
  const bool switching = what == BlockedByUnsavedMacros::LanguageSwitch;
  // The message ends with the wording for whichever action was blocked.
  return fillIn(texts.unsavedMacrosBlock, {file, switching ? texts.languageNotSwitched : texts.nothingImported});
}

std::string restoreNotDoneMessage(Language language, const std::string& file, const WriteCheck& why) {
  const FileMessageTexts& texts = resources(language).fileMessages;
  // The reason is wrapped in parentheses, or left out when none is known.
  return fillIn(texts.restoreNotDone, {file, inParentheses(texts, reason(texts, why))});
}

std::string writtenByNewerMessage(Language language, const std::string& file) {
  return fillIn(resources(language).fileMessages.writtenByNewer, {file});
}

std::string initValueKeptMessage(Language language, const std::string& file, std::string_view key,
                                 std::string_view held, std::int32_t used) {
  return fillIn(resources(language).fileMessages.initValueKept, {file, key, held, std::to_string(used)});
}

std::string applyFailedMessage(Language language, unsigned failedGroups, const WriteCheck& filesSaved) {
  if (failedGroups == 0)
    return filesSaved ? std::string() : saveFailedMessage(language, UnsavedWork::AppliedSettings, 0, filesSaved);
  // "They are saved" is said only when they were.
  if (filesSaved) return settingsNotSentMessage(language, failedGroups);
  const LanguageTexts& texts = resources(language).texts;
  const FileMessageTexts& files = resources(language).fileMessages;
  std::string names;
  for (std::size_t i = 0; i < texts.settingGroups.size(); ++i) {
    // Bit i of failedGroups stands for settingGroups[i]: 0b101 lists groups 0 and 2, and bits past
    // the table's size are ignored.
    if ((failedGroups & (1u << i)) == 0) continue;
    if (!names.empty()) names += texts.listSeparator;
    names += texts.settingGroups[i];
  }
  return fillIn(files.notSentNorSaved, {names, inParentheses(files, reason(files, filesSaved))});
}

std::string changeUndoneMessage(Language language, const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& file : files) {
    // The files are listed in the order given, joined like the key lists above.
    if (!list.empty()) list += resources(language).texts.listSeparator;
    list += file;
  }
  return fillIn(resources(language).fileMessages.changeUndone, {list});
}

}  // namespace kov
