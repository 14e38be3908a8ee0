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

// Shown when a settings import finds no settings in the chosen file.
[[nodiscard]] inline std::string importRefusedMessage(int languageEnglish) {
  return languageEnglish != 0 ? "This file holds no KOV Glide settings (no [Config7] section); nothing was changed."
                              : "该文件不包含鼠标设置（没有 [Config7] 段），未做任何更改。";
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

}  // namespace kov
