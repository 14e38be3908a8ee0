#pragma once
// The fixed texts that exist in both interface languages, chosen by the language flag at the
// moment of use (nonzero = English). UTF-8.

#include <array>
#include <string>
#include <string_view>

namespace kov {

inline constexpr std::string_view kEnglishTitle = "Orvel Q512R Gaming Mouse Driver";
inline constexpr std::string_view kChineseTitle = "欧维尔Q512R宏编程游戏鼠标驱动";
// The mouse's name, the same in both languages.
inline constexpr std::string_view kDeviceName = "欧维尔Q512R";

[[nodiscard]] inline std::string_view windowTitle(int languageEnglish) {
  return languageEnglish != 0 ? kEnglishTitle : kChineseTitle;
}

[[nodiscard]] inline std::string plugInPrompt(int languageEnglish) {
  if (languageEnglish != 0) return "Please plug-in【" + std::string(kDeviceName) + "】USB Mouse";
  return "请插入【" + std::string(kDeviceName) + "】USB鼠标";
}

// Shown when the mouse is present but this user may not open it.
// rulesFile is the shipped rule (…/linux/70-kov-glide.rules).
[[nodiscard]] inline std::string noPermissionMessage(int languageEnglish, const std::string& rulesFile) {
  if (languageEnglish != 0)
    return "The " + std::string(kDeviceName) +
           " mouse is plugged in, but this user may not open it.\n\n"
           "Install the udev rule that gives the logged-in user access, then unplug and replug the mouse:\n\n"
           "  sudo install -m 644 " + rulesFile +
           " /etc/udev/rules.d/\n"
           "  sudo udevadm control --reload && sudo udevadm trigger";
  return std::string(kDeviceName) +
         " 鼠标已插入，但当前用户无权打开它。\n\n"
         "请安装允许当前登录用户访问的 udev 规则，然后重新插拔鼠标：\n\n"
         "  sudo install -m 644 " + rulesFile +
         " /etc/udev/rules.d/\n"
         "  sudo udevadm control --reload && sudo udevadm trigger";
}

// Shown when an apply gave the left click back to slot 1 because no slot held it.
[[nodiscard]] inline std::string leftClickRepairedMessage(int languageEnglish) {
  return languageEnglish != 0 ? "No button had the left click, so button 1 was given the left click before applying."
                              : "没有任何按键为左键功能，应用前已将按键 1 设为左键。";
}

// Under the pointer-speed or wheel-lines row when the desktop does not let the tool set it.
[[nodiscard]] inline std::string_view notSettableHereText(int languageEnglish) {
  return languageEnglish != 0 ? "Not settable on this desktop" : "此桌面不允许本工具设置此项";
}

// Shown once per apply when some of its reports did not reach the mouse (refused, timed out,
// or the mouse went away). Bit i of failedGroups names group i, in sending order: button
// functions, wheel, DPI levels, lighting, fire interval.
[[nodiscard]] inline std::string settingsNotSentMessage(int languageEnglish, unsigned failedGroups) {
  constexpr std::array<std::string_view, 5> english{"button functions", "wheel", "DPI levels", "lighting",
                                                    "fire interval"};
  constexpr std::array<std::string_view, 5> chinese{"按键功能", "滚轮", "DPI档位", "灯光", "连发间隔"};
  const bool en = languageEnglish != 0;
  std::string names;
  for (std::size_t i = 0; i < english.size(); ++i) {
    if ((failedGroups & (1u << i)) == 0) continue;
    if (!names.empty()) names += en ? ", " : "、";
    names += en ? english[i] : chinese[i];
  }
  if (en)
    return "These settings did not reach the mouse: " + names +
           ". They are saved; apply again when the mouse answers.";
  return "以下设置未能写入鼠标：" + names + "。设置已保存，鼠标恢复响应后请重新应用。";
}

struct MenuItem {
  int commandId;
  std::string_view text;
};

inline constexpr int kShowWindowCommandEn = 32801;
inline constexpr int kExitDriverCommandEn = 32800;
inline constexpr int kShowWindowCommandCn = 32837;
inline constexpr int kExitDriverCommandCn = 32838;

// The tray menu: its title and items (the Chinese "show" text keeps its three trailing blanks).
[[nodiscard]] inline std::string_view trayMenuTitle(int languageEnglish) {
  return languageEnglish != 0 ? "Menu_Tray" : "托盘菜单";
}
[[nodiscard]] inline std::array<MenuItem, 2> trayMenuItems(int languageEnglish) {
  if (languageEnglish != 0) return {{{kShowWindowCommandEn, "Show Window"}, {kExitDriverCommandEn, "Exit Driver"}}};
  return {{{kShowWindowCommandCn, "显示窗口   "}, {kExitDriverCommandCn, "关闭驱动"}}};
}
[[nodiscard]] inline bool isShowWindowCommand(int id) { return id == kShowWindowCommandEn || id == kShowWindowCommandCn; }
[[nodiscard]] inline bool isExitDriverCommand(int id) { return id == kExitDriverCommandEn || id == kExitDriverCommandCn; }

// The window's own menu (a right-click on empty skin, or Alt+Space): what a system menu holds.
struct WindowMenuTexts {
  std::string_view minimise;
  std::string_view close;
  std::string_view about;
};
[[nodiscard]] inline WindowMenuTexts windowMenuTexts(int languageEnglish) {
  if (languageEnglish != 0) return {"Minimise", "Close", "&About KOV_Glide..."};
  return {"最小化", "关闭", "关于 KOV_Glide(&A)..."};
}

// The about box.
[[nodiscard]] inline std::string_view aboutTitle(int languageEnglish) {
  return languageEnglish != 0 ? "About KOV_Glide" : "关于 KOV_Glide";
}
[[nodiscard]] inline std::string aboutVersionLine(int languageEnglish, std::string_view version) {
  return (languageEnglish != 0 ? "KOV_Glide Version " : "KOV_Glide 版本 ") + std::string(version);
}
[[nodiscard]] inline std::string_view okText(int languageEnglish) { return languageEnglish != 0 ? "OK" : "确定"; }

// Brief confirmations shown in the window after a command did what it says.
[[nodiscard]] inline std::string appliedConfirmation(int languageEnglish) {
  return languageEnglish != 0 ? "Applied to the mouse" : "已应用到鼠标";
}
[[nodiscard]] inline std::string profileSavedConfirmation(int languageEnglish, int config) {
  return languageEnglish != 0 ? "Profile " + std::to_string(config) + " saved"
                              : "配置 " + std::to_string(config) + " 已保存";
}
[[nodiscard]] inline std::string profileExportedConfirmation(int languageEnglish) {
  return languageEnglish != 0 ? "Profile exported" : "配置已导出";
}
[[nodiscard]] inline std::string macrosSavedConfirmation(int languageEnglish) {
  return languageEnglish != 0 ? "Macros saved" : "宏已保存";
}
[[nodiscard]] inline std::string macrosExportedConfirmation(int languageEnglish) {
  return languageEnglish != 0 ? "Macros exported" : "宏已导出";
}

// Tooltips of the recorder's counters on the macro page.
[[nodiscard]] inline std::string_view pressCounterTip(int languageEnglish) {
  return languageEnglish != 0 ? "Key presses ([↓]) in the step list" : "步骤列表中的按下次数（[↓]）";
}
[[nodiscard]] inline std::string_view releaseCounterTip(int languageEnglish) {
  return languageEnglish != 0 ? "Key releases ([↑]) in the step list" : "步骤列表中的松开次数（[↑]）";
}

[[nodiscard]] inline std::string_view defaultSpeedTip(int languageEnglish) {
  return languageEnglish != 0 ? "The desktop's default pointer speed" : "桌面默认的指针速度";
}

}  // namespace kov
