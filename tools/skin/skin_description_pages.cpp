// Where every element of the three pages, the common strip and the warning dialog sits.
// Element numbers are the ones the program gives a role; the numbers left out stay empty.

#include <string>

#include "skin_description.hpp"

namespace kov::skin {
namespace {

std::string num(int n) { return std::to_string(n); }

}  // namespace

// Elements 0..19: the header, the page tabs and the footer, drawn alike on every page.
void describeCommonStrip(ElementTable& m) {
  // Header: logo, model name, language chips, minimise and close. The free stretch between
  // the model name and the language chips is where the window is dragged.
  m.add(19, {20, 9, 180, 40}, "logo", "", "", Look::Logo);
  m.add(1, {208, 16, 200, 26}, "model", "ORVEL Q512R", "欧维尔 Q512R", Look::Text);
  m.add(17, {572, 16, 50, 26}, "lang_cn", "中文", "中文", Look::Chip);
  m.add(18, {626, 16, 50, 26}, "lang_en", "EN", "EN", Look::Chip);
  m.add(12, {692, 13, 40, 32}, "minimise", "", "", Look::Minimise);
  m.add(13, {736, 13, 40, 32}, "close", "", "", Look::Close);

  // Page tabs.
  m.add(9, {20, 62, 176, 34}, "tab_main", "Buttons & DPI", "按键与 DPI", Look::Tab);
  m.add(10, {200, 62, 176, 34}, "tab_advanced", "Macros & speed", "宏与速度", Look::Tab);
  m.add(11, {380, 62, 176, 34}, "tab_colour", "Lighting", "灯光效果", Look::Tab);

  // Footer, first row: the five configurations, save and apply.
  for (int k = 0; k < 5; ++k)
    m.add(4 + k, {20 + 92 * k, 558, 86, 32}, "config" + num(k + 1), "Profile " + num(k + 1), "配置 " + num(k + 1),
          Look::Button);
  m.add(0, {520, 558, 124, 32}, "save", "Save profile", "保存配置", Look::Button);
  m.add(3, {652, 558, 128, 32}, "apply", "Apply", "应用到鼠标", Look::AccentButton);
  // Second row: file operations and hiding to the tray.
  m.add(14, {20, 598, 100, 28}, "import", "Import", "导入", Look::Button);
  m.add(15, {126, 598, 100, 28}, "export", "Export", "导出", Look::Button);
  m.add(16, {232, 598, 160, 28}, "restore", "Restore defaults", "恢复默认", Look::Button);
  m.add(2, {652, 598, 128, 28}, "hide", "Hide to tray", "隐藏到托盘", Look::Button);
}

void describeMainPage(ElementTable& m) {
  // Button slots beside the mouse drawing: the left column holds the buttons on the left of
  // the mouse (left, front thumb, rear thumb), the right column the others.
  struct SlotPlace {
    int slot;
    int x;
    int row;
    const char* en;
    const char* cn;
  };
  static constexpr SlotPlace places[6] = {
      {0, 60, 0, "Left button", "左键"},      {1, 540, 0, "Right button", "右键"},
      {2, 540, 1, "Wheel button", "滚轮键"},  {3, 60, 1, "Front side button", "前侧键"},
      {4, 60, 2, "Rear side button", "后侧键"}, {5, 540, 2, "DPI button", "DPI 键"},
  };
  for (const auto& p : places) {
    const int y = 132 + 74 * p.row;
    m.add(25 + p.slot, {p.x, y, 200, 30}, "slot" + num(p.slot + 1), "", "", Look::Slot, p.slot);
    m.add(34 + p.slot, {p.x, y - 20, 200, 18}, "slot" + num(p.slot + 1) + "_name", p.en, p.cn, Look::Text);
    m.add(90 + p.slot, mouseButtonRect(mainMouseFrame(), p.slot), "slot" + num(p.slot + 1) + "_light", "", "",
          Look::MousePart, p.slot);
  }

  // DPI levels: one row per level with its marker, enable box, caption, five stops and the
  // selector that makes it the current level.
  static constexpr int kStopX = 146;
  static constexpr int kStopWidth = 76;
  static constexpr int kDpiValues[5] = {800, 1200, 1600, 2400, 3200};
  m.add(32, {24, 344, 116, 20}, "dpi_heading", "DPI levels", "DPI 档位", Look::Text);
  for (int j = 0; j < 5; ++j)
    m.add(20 + j, {kStopX + kStopWidth * j, 344, kStopWidth, 20}, "dpi_value" + num(j), num(kDpiValues[j]),
          num(kDpiValues[j]), Look::Text);
  m.add(33, {536, 344, 80, 20}, "dpi_current_heading", "Current", "当前", Look::Text);
  for (int k = 0; k < 4; ++k) {
    const int y = 368 + 42 * k;
    const std::string level = num(k + 1);
    m.add(46 + k, {28, y + 7, 20, 20}, "dpi" + level + "_enable", "", "", Look::CheckBox);
    m.add(50 + k, {56, y, 84, 34}, "dpi" + level + "_caption", "Level " + level, "档位 " + level, Look::Text);
    for (int j = 0; j < 5; ++j)
      m.add(60 + 5 * k + j, {kStopX + kStopWidth * j, y, kStopWidth, 34}, "dpi" + level + "_" + num(kDpiValues[j]),
            "", "", Look::DpiStop);
    // The selector is a ring; the current level's marker lights its centre.
    m.add(54 + k, {550, y + 2, 52, 30}, "dpi" + level + "_select", "", "", Look::Radio);
    m.add(80 + k, {570, y + 11, 12, 12}, "dpi" + level + "_current", "", "", Look::LevelMarker, k);
  }

  // Wheel setting.
  m.add(43, {632, 344, 148, 20}, "wheel_heading", "Wheel", "滚轮", Look::Text);
  m.add(41, {632, 370, 148, 34}, "wheel_0", "Normal", "标准", Look::Button);
  m.add(42, {632, 412, 148, 34}, "wheel_1", "Alternate", "备用", Look::Button);
}

void describeAdvancedPage(SkinDescription& skin) {
  ElementTable& a = skin.advanced;
  // Left card: the macro editor. The four child controls sit on framed black fields.
  a.add(38, {32, 110, 170, 22}, "macros_heading", "Macros", "宏列表", Look::Text);
  a.add(45, {214, 110, 226, 22}, "steps_heading", "Name and steps", "名称与步骤", Look::Text);
  skin.macroList = {"macro_list", {32, 138, 170, 232}};
  skin.nameEdit = {"macro_name", {214, 138, 226, 24}};
  skin.stepList = {"macro_steps", {214, 168, 226, 202}};
  a.add(2, {32, 378, 82, 32}, "macro_add", "Add", "新建", Look::Button);
  a.add(3, {120, 378, 82, 32}, "macro_delete", "Delete", "删除", Look::Button);
  a.add(43, {214, 378, 110, 32}, "count_down", "[↓]0", "[↓]0", Look::ValueBox);
  a.add(44, {330, 378, 110, 32}, "count_up", "[↑]0", "[↑]0", Look::ValueBox);
  a.add(4, {32, 418, 170, 36}, "record", "Record", "录制", Look::AccentButton, kAccentRecord);
  a.add(6, {214, 418, 120, 36}, "repeat_mode", "Repeat", "重复", Look::Toggle);
  skin.repeatEdit = {"repeat_count", {340, 424, 48, 24}};
  a.add(5, {394, 418, 46, 36}, "repeat_set", "Set", "设定", Look::Button);
  a.add(0, {32, 462, 200, 34}, "macro_import", "Import macros", "导入宏", Look::Button);
  a.add(1, {240, 462, 200, 34}, "macro_export", "Export macros", "导出宏", Look::Button);

  // Right card: pointer speed, wheel lines, fire interval, macro playback.
  a.add(39, {476, 110, 292, 22}, "pointer_heading", "Pointer speed", "指针速度", Look::Text);
  a.add(40, {476, 200, 292, 22}, "wheel_heading", "Wheel scroll lines", "滚轮滚动行数", Look::Text);
  for (int i = 0; i < 10; ++i) {
    a.add(8 + i, {476 + 29 * i, 138, 27, 32}, "pointer" + num(i), num(i + 1), num(i + 1), Look::Segment);
    a.add(18 + i, {476 + 29 * i, 228, 27, 32}, "wheel" + num(i), num(i + 1), num(i + 1), Look::Segment);
  }
  a.add(41, {476, 290, 292, 22}, "fire_heading", "Fire interval", "连发间隔", Look::Text);
  a.add(32, {476, 318, 30, 32}, "fire_minus", "", "", Look::Glyph, kGlyphMinus);
  a.add(30, {512, 318, 170, 32}, "fire_bar", "", "", Look::FireBar);
  a.add(31, {688, 318, 30, 32}, "fire_plus", "", "", Look::Glyph, kGlyphPlus);
  a.add(33, {722, 318, 46, 32}, "fire_value", "50ms", "50ms", Look::ValueBox);
  a.add(42, {476, 380, 292, 22}, "playback_heading", "Macro playback", "宏播放", Look::Text);
  a.add(7, {476, 408, 292, 36}, "loop_mode", "Loop macros while held", "按住按键时循环播放", Look::Toggle);
  a.add(46, {476, 470, 292, 20}, "hint", "Speeds take effect on Apply", "速度设置在应用到鼠标后生效", Look::Text);
}

void describeColourPage(ElementTable& c) {
  static constexpr const char* kModesEn[4] = {"Slow cycle", "Fast cycle", "Steady", "Off"};
  static constexpr const char* kModesCn[4] = {"慢速循环", "快速循环", "常亮", "关闭"};
  c.add(5, {32, 110, 286, 22}, "mode_heading", "Lighting mode", "灯光模式", Look::Text);
  for (int m = 0; m < 4; ++m)
    c.add(m, {32, 140 + 52 * m, 286, 44}, "mode" + num(m), kModesEn[m], kModesCn[m], Look::ModeCard, m);
  c.add(6, {32, 360, 286, 22}, "dpi_heading", "Current DPI", "当前 DPI", Look::Text);
  c.add(9, {32, 388, 286, 40}, "dpi_value", "", "", Look::ValueBox);
  c.add(10, {32, 440, 286, 20}, "hint", "Preview of the applied mode", "预览显示已应用的模式", Look::Text);
  c.add(7, {354, 110, 414, 22}, "preview_heading", "Preview", "灯效预览", Look::Text);
  c.add(11, {354, 138, 414, 396}, "preview", "", "", Look::Preview);
}

void describeWarning(ElementTable& w) {
  w.add(2, {20, 80, 360, 32}, "message", "This is your only left button. Change it?", "这是唯一的左键，仍要更改吗？",
        Look::Text);
  w.add(0, {40, 136, 150, 36}, "confirm", "Change", "更改", Look::AccentButton);
  w.add(1, {210, 136, 150, 36}, "cancel", "Cancel", "取消", Look::Button);
}

}  // namespace kov::skin
