#include "settings/file_messages.hpp"

namespace kov {

namespace {

// The reason in words, or empty when it is not known.
std::string reason(int en, const WriteCheck& why) {
  switch (why.problem) {
    case WriteProblem::None: return {};
    case WriteProblem::ReadOnly: return en ? "the folder is read-only" : "文件夹是只读的";
    case WriteProblem::Full: return en ? "the disk is full" : "磁盘已满";
    case WriteProblem::NoPermission: return en ? "no permission to write there" : "没有写入权限";
    case WriteProblem::Other: return why.detail;
  }
  return {};
}

std::string inParentheses(int en, const std::string& text) {
  if (text.empty()) return {};
  return en ? " (" + text + ")" : "（" + text + "）";
}

std::string unsavedWork(int en, UnsavedWork what, int profile) {
  switch (what) {
    case UnsavedWork::Profile:
      return en ? "Profile " + std::to_string(profile) + " was not saved" : "配置 " + std::to_string(profile) + " 未能保存";
    case UnsavedWork::AppliedSettings:
      return en ? "Applied, but the settings file was not written" : "已应用，但设置文件未能写入";
    case UnsavedWork::HiddenDpiLevel: return en ? "The current DPI level was not saved" : "当前 DPI 档位未保存";
    case UnsavedWork::FactorySettings: return en ? "The factory settings were not saved" : "出厂设置未能保存";
    case UnsavedWork::DeviceDpiLevel:
      return en ? "The DPI level chosen on the mouse was not saved" : "在鼠标上切换的 DPI 档位未保存";
    case UnsavedWork::Language: return en ? "The language choice was not saved" : "语言选择未保存";
    case UnsavedWork::Macros: return en ? "Your macro changes were not saved" : "宏的更改未保存";
    case UnsavedWork::ExportedProfile: return en ? "The profile was not exported" : "配置未导出";
    case UnsavedWork::ExportedMacros: return en ? "The macros were not exported" : "宏未导出";
  }
  return {};
}

}  // namespace

std::string saveFailedMessage(int en, UnsavedWork what, int profile, const WriteCheck& why) {
  const std::string because = reason(en, why);
  if (because.empty()) return unsavedWork(en, what, profile);
  return unsavedWork(en, what, profile) + (en ? ": " : "：") + because;
}

std::string folderNotWritableMessage(int en, const std::string& folder, const WriteCheck& why) {
  std::string because = reason(en, why);
  if (because.empty()) because = en ? "it cannot be written" : "无法写入";
  if (en)
    return "KOV Glide cannot save your settings in " + folder + ": " + because +
           ". Nothing was applied to the mouse. Make the folder writable (or free some space), or start the tool "
           "with --data-dir DIR.";
  return "KOV Glide 无法在 " + folder + " 中保存设置：" + because +
         "。未向鼠标应用任何设置。请使该文件夹可写（或释放磁盘空间），或使用 --data-dir DIR 启动。";
}

std::string settingsDamagedMessage(int en, const std::string& file, const std::string& keptAs) {
  if (en)
    return "The settings file " + file +
           " could not be read (it is damaged), so the factory settings took its place. Your old file is kept as " +
           keptAs + ".";
  return "设置文件 " + file + " 已损坏，无法读取，已由出厂设置代替。原文件保存为 " + keptAs + "。";
}

std::string settingsUnavailableMessage(int en, const std::string& file) {
  if (en)
    return "The settings file " + file +
           " cannot be read and no factory copy could take its place; nothing was applied to the mouse.";
  return "无法读取设置文件 " + file + "，也无法用出厂文件代替；未向鼠标应用任何设置。";
}

std::string macroFileDamagedMessage(int en, const std::string& file, int skipped,
                                    const std::optional<std::string>& keptAs, bool rewritten) {
  std::string text = en ? "The macro file " + file + " is damaged: " + std::to_string(skipped) +
                              (skipped == 1 ? " macro" : " macros") + " could not be read and " +
                              (skipped == 1 ? "was" : "were") + " left out."
                        : "宏文件 " + file + " 已损坏：有 " + std::to_string(skipped) + " 个宏无法读取，已略去。";
  if (!keptAs) return text;
  if (keptAs->empty()) return text + (en ? " It could not be copied aside, so it was left as it is." : "无法备份该文件，因此未作改动。");
  text += en ? " The file as it was is kept as " + *keptAs + "." : "原文件保存为 " + *keptAs + "。";
  if (rewritten) text += en ? " The macros that could be read were saved in its place." : "可读取的宏已重新保存。";
  return text;
}

std::string importRefusedMessage(int en, ImportKind kind, ImportResult result) {
  const bool profile = kind == ImportKind::Profile;
  std::string why;
  switch (result) {
    case ImportResult::Loaded: return {};
    case ImportResult::FileMissing: why = en ? "This file does not exist" : "该文件不存在"; break;
    case ImportResult::Unreadable: why = en ? "This file could not be read" : "无法读取该文件"; break;
    case ImportResult::TooLarge:
      why = en ? std::string("This file is too large to be a ") + (profile ? "profile" : "macro file") + " (over 1 MB)"
               : std::string("该文件过大（超过 1 MB），不是") + (profile ? "配置文件" : "宏文件");
      break;
    case ImportResult::NotText:
      why = en ? std::string("This file is not a ") + (profile ? "profile" : "macro file") + " (it is not text)"
               : std::string("该文件不是文本格式的") + (profile ? "配置文件" : "宏文件");
      break;
    case ImportResult::NoContent:
      why = profile ? (en ? "This file holds no KOV Glide settings (no [Config7] section)" : "该文件不包含鼠标设置（没有 [Config7] 段）")
                    : (en ? "This file holds no macros (no [Macros] section with macroNum)" : "该文件不包含宏（没有带 macroNum 的 [Macros] 段）");
      break;
    case ImportResult::Incomplete:
      why = profile ? (en ? "This file's [Config7] section is incomplete (the file may be cut short)"
                          : "该文件的 [Config7] 段不完整（文件可能被截断）")
                    : (en ? "Some macros in this file could not be read (the file may be cut short)"
                          : "该文件中有宏无法读取（文件可能被截断）");
      break;
  }
  return why + (en ? "; nothing was changed." : "，未做任何更改。");
}

std::string unsavedMacrosBlockMessage(int en, BlockedByUnsavedMacros what, const std::string& file) {
  const bool language = what == BlockedByUnsavedMacros::LanguageSwitch;
  if (en)
    return "Your macro changes could not be saved in " + file + ", so " +
           (language ? "the language was not switched" : "nothing was imported") +
           " (that would replace them). Free some space or make the folder writable, then try again.";
  return "无法将宏的更改保存到 " + file + "，因此" + (language ? "未切换语言" : "未导入") +
         "（否则这些更改会被替换）。请释放磁盘空间或使文件夹可写后再试。";
}

ConfirmTexts restoreDefaultsQuestion(int en) {
  if (en) return {"All five profiles and your macros\ngo back to the factory set. Go on?", "Restore", "Cancel"};
  return {"五个配置和您的宏都将恢复为出厂设置，继续吗？", "恢复", "取消"};
}

std::string restoreNotDoneMessage(int en, const std::string& file, const WriteCheck& why) {
  const std::string because = inParentheses(en, reason(en, why));
  if (en)
    return "Nothing was restored: the backup of " + file + " could not be made" + because +
           ". Your profiles and macros are as they were.";
  return "未恢复任何设置：无法备份 " + file + because + "。您的配置和宏保持不变。";
}

}  // namespace kov
