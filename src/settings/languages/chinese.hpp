#pragma once
// The Chinese interface.

#include "settings/language_resources.hpp"

namespace kov {

inline constexpr LanguageResources kChineseResources{
    .language = Language::Chinese,
    .settingValue = 0,
    .factoryProfile5Section = "CfgReset5",
    .files =
        {
            .userMacros = "Macro_CN.dat",
            .defaultMacros = "INI_CN/defMacro.dat",
            .mainLayout = "INI_CN/skin_main.ini",
            .colourLayout = "INI_CN/skin_color.ini",
            .advancedLayout = "INI_CN/skin_advance.ini",
            .warningLayout = "INI_CN/LBWarning.ini",
        },
    .font = {.families = {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "SimSun", "Noto Sans CJK SC"},
             .dpiCaptionPoints = 9},
    .menus =
        {
            .trayTitle = "托盘菜单",
            // The "show" text keeps its three trailing blanks.
            .showWindow = {32837, "显示窗口   "},
            .exitDriver = {32838, "关闭驱动"},
            .windowMenu = {.minimise = "最小化", .close = "关闭", .about = "关于 KOV_Glide(&A)..."},
            .stepList = {{
                {{"项前插入    ", "左键    ", "向下    "}, 32817},
                {{"项前插入    ", "左键    ", "向上"}, 32818},
                {{"项前插入    ", "右键", "向下    "}, 32820},
                {{"项前插入    ", "右键", "向上"}, 32821},
                {{"项前插入    ", "中键", "向下    "}, 32823},
                {{"项前插入    ", "中键", "向上"}, 32824},
                {{"项后插入", "左键   ", "向下  "}, 32829},
                {{"项后插入", "左键   ", "向上"}, 32830},
                {{"项后插入", "右键   ", "向下   "}, 32831},
                {{"项后插入", "右键   ", "向上"}, 32832},
                {{"项后插入", "中键   ", "向下   "}, 32833},
                {{"项后插入", "中键   ", "向上"}, 32834},
                {{"修改延迟", "", ""}, 32835},
                {{"删除", "", ""}, 32836},
            }},
        },
    .texts =
        {
            .windowTitle = "欧维尔Q512R宏编程游戏鼠标驱动",
            .plugInPrompt = "请插入【%1】USB鼠标",
            .noPermission = "%1 鼠标已插入，但当前用户无权打开它。\n\n"
                            "请安装允许当前登录用户访问的 udev 规则，然后重新插拔鼠标：\n\n"
                            "  sudo install -m 644 %2 /etc/udev/rules.d/\n"
                            "  sudo udevadm control --reload && sudo udevadm trigger",
            .leftClickRepaired = "没有任何按键为左键功能，应用前已将按键 1 设为左键。",
            .leftClickMoves = "%1将变为%2",
            .leftClickStays = "%1仍为%2",
            .unappliedQuestion = "有更改尚未应用。\n应用还是放弃这些更改？",
            .notSettableHere = "此桌面不允许本工具设置此项",
            .settingGroups = {"按键功能", "滚轮", "DPI档位", "灯光", "连发间隔"},
            .listSeparator = "、",
            .settingsNotSent = "以下设置未能写入鼠标：%1。设置已保存，鼠标恢复响应后请重新应用。",
            .aboutTitle = "关于 KOV_Glide",
            .aboutVersion = "KOV_Glide 版本 %1",
            .ok = "确定",
            .applied = "已应用到鼠标",
            .profileSaved = "配置 %1 已保存",
            .profileExported = "配置已导出",
            .macrosSaved = "宏已保存",
            .macrosExported = "宏已导出",
            .pressCounterTip = "步骤列表中的按下次数（[↓]）",
            .releaseCounterTip = "步骤列表中的松开次数（[↑]）",
            .defaultSpeedTip = "桌面默认的指针速度",
            .record = "录制",
            .stop = "停止",
        },
    .fileMessages =
        {
            .readOnly = "文件夹是只读的",
            .diskFull = "磁盘已满",
            .noPermission = "没有写入权限",
            .cannotBeWritten = "无法写入",
            .fileReadOnly = "文件是只读的",
            .othersCanWrite = "其他用户可以在其中写入",
            .otherOwner = "它属于其他用户",
            .withReason = "%1：%2",
            .inParentheses = "（%1）",
            .profileNotSaved = "配置 %1 未能保存",
            .appliedNotWritten = "已应用，但设置文件未能写入",
            .dpiLevelNotSaved = "当前 DPI 档位未保存",
            .factoryNotSaved = "出厂设置未能保存",
            .deviceDpiLevelNotSaved = "在鼠标上切换的 DPI 档位未保存",
            .languageNotSaved = "语言选择未保存",
            .macrosNotSaved = "宏的更改未保存",
            .profileNotExported = "配置未导出",
            .macrosNotExported = "宏未导出",
            .folderNotWritable = "KOV Glide 无法在 %1 中保存设置：%2。未向鼠标应用任何设置。请使该文件夹可写（或释放磁盘空间），"
                                 "或使用 --data-dir DIR 启动。",
            .folderNotPrivate = "KOV Glide 不在 %1 中保存设置：%2。未向鼠标应用任何设置。"
                                "请让该文件夹归您所有且只有您可写（chmod 700 %1），或使用 --data-dir DIR 启动。",
            .settingsDamaged = "设置文件 %1 已损坏，无法读取，已由出厂设置代替。原文件保存为 %2。",
            .settingsUnavailable = "无法读取设置文件 %1，也无法用出厂文件代替；未向鼠标应用任何设置。",
            .macroFileDamagedOne = "宏文件 %1 已损坏：有 %2 个宏无法读取，已略去。",
            .macroFileDamagedMany = "宏文件 %1 已损坏：有 %2 个宏无法读取，已略去。",
            .macroFileNotCopied = "无法备份该文件，因此未作改动。",
            .macroFileKeptAs = "原文件保存为 %1。",
            .macroFileRewritten = "可读取的宏已重新保存。",
            .profileKind = "配置文件",
            .macrosKind = "宏文件",
            .importMissing = "该文件不存在",
            .importUnreadable = "无法读取该文件",
            .importTooLarge = "该文件过大（超过 1 MB），不是%1",
            .importNotText = "该文件不是文本格式的%1",
            .importNoSettings = "该文件不包含鼠标设置（没有 [Config7] 段）",
            .importNoMacros = "该文件不包含宏（没有带 macroNum 的 [Macros] 段）",
            .importSettingsIncomplete = "该文件的 [Config7] 段不完整（文件可能被截断）",
            .importMacrosIncomplete = "该文件中有宏无法读取（文件可能被截断）",
            .nothingChanged = "%1，未做任何更改。",
            .unsavedMacrosBlock = "无法将宏的更改保存到 %1，因此%2（否则这些更改会被替换）。请释放磁盘空间或使文件夹可写后再试。",
            .languageNotSwitched = "未切换语言",
            .nothingImported = "未导入",
            .restoreQuestion = {.message = "五个配置和您的宏都将恢复为出厂设置，继续吗？", .confirm = "恢复", .cancel = "取消"},
            .restoreNotDone = "未恢复任何设置：无法备份 %1%2。您的配置和宏保持不变。",
        },
};
static_assert(listsAreFull(kChineseResources) && patternsTakeTheirValues(kChineseResources));

}  // namespace kov
