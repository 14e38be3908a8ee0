// Where every element of the three pages, the common strip and the warning dialog sits.
// Elements are named as in ui/skin_elements.hpp, which gives each its number and label; the
// numbers no name holds stay empty.

#include <string>

#include "skin_description.hpp"

namespace kov::skin {
namespace {

std::string num(int n) { return std::to_string(n); }

using M = MainElement;
using A = AdvancedElement;
using C = ColourElement;
using W = WarningElement;

}  // namespace

// The common strip: the header, the page tabs and the footer, drawn alike on every page.
void describeCommonStrip(ElementTable& m) {
  // Header: logo, model name, language chips, minimise and close. The free stretch between
  // the model name and the language chips is where the window is dragged.
  m.add(M::Logo, {20, 9, 180, 40}, "", "", Look::Logo);
  m.add(M::Model, {208, 16, 200, 26}, "ORVEL Q512R", "欧维尔 Q512R", Look::Text);
  m.add(M::LanguageChinese, {572, 16, 50, 26}, "中文", "中文", Look::Chip);
  m.add(M::LanguageEnglish, {626, 16, 50, 26}, "EN", "EN", Look::Chip);
  m.add(M::Minimise, {692, 13, 40, 32}, "", "", Look::Minimise);
  m.add(M::Close, {736, 13, 40, 32}, "", "", Look::Close);

  // Page tabs.
  m.add(M::TabMain, {20, 62, 176, 34}, "Buttons & DPI", "按键与 DPI", Look::Tab);
  m.add(M::TabAdvanced, {200, 62, 176, 34}, "Macros & speed", "宏与速度", Look::Tab);
  m.add(M::TabColour, {380, 62, 176, 34}, "Lighting", "灯光效果", Look::Tab);

  // Footer, first row: the five configurations, save and apply.
  for (int k = 0; k < kProfileCount; ++k)
    m.add(profileElement(k + 1), {20 + 92 * k, 558, 86, 32}, "Profile " + num(k + 1), "配置 " + num(k + 1),
          Look::Button);
  m.add(M::Save, {520, 558, 124, 32}, "Save profile", "保存配置", Look::Button);
  m.add(M::Apply, {652, 558, 128, 32}, "Apply", "应用到鼠标", Look::AccentButton);
  // Second row: file operations and hiding to the tray.
  m.add(M::Import, {20, 598, 100, 28}, "Import", "导入", Look::Button);
  m.add(M::Export, {126, 598, 100, 28}, "Export", "导出", Look::Button);
  m.add(M::Restore, {232, 598, 160, 28}, "Restore defaults", "恢复默认", Look::Button);
  // Under the profile strip: the profiles linked to applications.
  m.add(M::Applications, {398, 598, 148, 28}, "Applications", "应用程序", Look::Button);
  m.add(M::Hide, {652, 598, 128, 28}, "Hide to tray", "隐藏到托盘", Look::Button);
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
      {0, 60, 0, "Left button", "左键"},        {1, 540, 0, "Right button", "右键"},
      {2, 540, 1, "Wheel button", "滚轮键"},    {3, 60, 1, "Front side button", "前侧键"},
      {4, 60, 2, "Rear side button", "后侧键"}, {5, 540, 2, "DPI button", "DPI 键"},
  };
  for (const auto& p : places) {
    const int y = 132 + 74 * p.row;
    m.add(slotElement(p.slot), {p.x, y, 200, 30}, "", "", Look::Slot, p.slot);
    m.add(nthElement(M::FirstSlotName, p.slot), {p.x, y - 20, 200, 18}, p.en, p.cn, Look::Text);
    m.add(slotLightElement(p.slot), mouseButtonRect(mainMouseFrame(), p.slot), "", "", Look::MousePart, p.slot);
  }

  // DPI levels: one row per level with its marker, enable box, caption, five stops and the
  // selector that makes it the current level.
  static constexpr int kStopX = 146;
  static constexpr int kStopWidth = 76;
  static constexpr int kDpiValues[kDpiStops] = {800, 1200, 1600, 2400, 3200};
  m.add(M::DpiHeading, {24, 344, 116, 20}, "DPI levels", "DPI 档位", Look::Text);
  for (int j = 0; j < kDpiStops; ++j)
    m.add(nthElement(M::FirstDpiValue, j), {kStopX + kStopWidth * j, 344, kStopWidth, 20}, num(kDpiValues[j]),
          num(kDpiValues[j]), Look::Text);
  m.add(M::DpiCurrentHeading, {536, 344, 80, 20}, "Current", "当前", Look::Text);
  for (int k = 0; k < kDpiLevels; ++k) {
    const int y = 368 + 42 * k;
    const std::string level = num(k + 1);
    m.add(dpiEnableElement(k), {28, y + 7, 20, 20}, "", "", Look::CheckBox);
    m.add(dpiCaptionElement(k), {56, y, 84, 34}, "Level " + level, "档位 " + level, Look::Text);
    for (int j = 0; j < kDpiStops; ++j)
      m.add(dpiStopElement(k, j), {kStopX + kStopWidth * j, y, kStopWidth, 34}, "", "", Look::DpiStop);
    // The selector is a ring; the current level's marker lights its centre.
    m.add(dpiSelectElement(k), {550, y + 2, 52, 30}, "", "", Look::Radio);
    m.add(dpiMarkerElement(k), {570, y + 11, 12, 12}, "", "", Look::LevelMarker, k);
  }

  // Wheel setting.
  m.add(M::WheelHeading, {632, 344, 148, 20}, "Wheel", "滚轮", Look::Text);
  m.add(M::WheelNormal, {632, 370, 148, 34}, "Normal", "标准", Look::Button);
  m.add(M::WheelAlternate, {632, 412, 148, 34}, "Alternate", "备用", Look::Button);
}

void describeAdvancedPage(SkinDescription& skin) {
  ElementTable& a = skin.advanced;
  // Left card: the macro editor. The four child controls sit on framed black fields.
  a.add(A::MacrosHeading, {32, 110, 170, 22}, "Macros", "宏列表", Look::Text);
  a.add(A::StepsHeading, {214, 110, 226, 22}, "Name and steps", "名称与步骤", Look::Text);
  skin.macroList = {"macro_list", {32, 138, 170, 232}};
  skin.nameEdit = {"macro_name", {214, 138, 226, 24}};
  skin.stepList = {"macro_steps", {214, 168, 226, 202}};
  a.add(A::AddMacro, {32, 378, 82, 32}, "Add", "新建", Look::Button);
  a.add(A::DeleteMacro, {120, 378, 82, 32}, "Delete", "删除", Look::Button);
  a.add(A::PressCounter, {214, 378, 110, 32}, "[↓]0", "[↓]0", Look::ValueBox);
  a.add(A::ReleaseCounter, {330, 378, 110, 32}, "[↑]0", "[↑]0", Look::ValueBox);
  a.add(A::Record, {32, 418, 170, 36}, "Record", "录制", Look::AccentButton, kAccentRecord);
  a.add(A::RepeatMode, {214, 418, 120, 36}, "Repeat", "重复", Look::Toggle);
  skin.repeatEdit = {"repeat_count", {340, 424, 48, 24}};
  a.add(A::SetRepeatCount, {394, 418, 46, 36}, "Set", "设定", Look::Button);
  a.add(A::ImportMacros, {32, 462, 200, 34}, "Import macros", "导入宏", Look::Button);
  a.add(A::ExportMacros, {240, 462, 200, 34}, "Export macros", "导出宏", Look::Button);

  // Right card: pointer speed, wheel lines, fire interval, macro playback.
  a.add(A::PointerHeading, {476, 110, 292, 22}, "Pointer speed", "指针速度", Look::Text);
  a.add(A::WheelHeading, {476, 200, 292, 22}, "Wheel scroll lines", "滚轮滚动行数", Look::Text);
  for (int i = 0; i < kSpeedSteps; ++i) {
    a.add(pointerSpeedElement(i), {476 + 29 * i, 138, 27, 32}, num(i + 1), num(i + 1), Look::Segment);
    a.add(wheelLinesElement(i), {476 + 29 * i, 228, 27, 32}, num(i + 1), num(i + 1), Look::Segment);
  }
  a.add(A::FireHeading, {476, 290, 292, 22}, "Fire interval", "连发间隔", Look::Text);
  a.add(A::FireMinus, {476, 318, 30, 32}, "", "", Look::Glyph, kGlyphMinus);
  a.add(A::FireBar, {512, 318, 170, 32}, "", "", Look::FireBar);
  a.add(A::FirePlus, {688, 318, 30, 32}, "", "", Look::Glyph, kGlyphPlus);
  a.add(A::FireValue, {722, 318, 46, 32}, "50ms", "50ms", Look::ValueBox);
  a.add(A::PlaybackHeading, {476, 380, 292, 22}, "Macro playback", "宏播放", Look::Text);
  a.add(A::LoopMode, {476, 408, 292, 36}, "Loop macros while held", "按住按键时循环播放", Look::Toggle);
  a.add(A::Hint, {476, 470, 292, 20}, "Speeds take effect on Apply", "速度设置在应用到鼠标后生效", Look::Text);
}

void describeColourPage(ElementTable& c) {
  static constexpr const char* kModesEn[kLightingModes] = {"Slow cycle", "Fast cycle", "Steady", "Off"};
  static constexpr const char* kModesCn[kLightingModes] = {"慢速循环", "快速循环", "常亮", "关闭"};
  c.add(C::ModeHeading, {32, 110, 286, 22}, "Lighting mode", "灯光模式", Look::Text);
  for (int m = 0; m < kLightingModes; ++m)
    c.add(lightingModeElement(m), {32, 140 + 52 * m, 286, 44}, kModesEn[m], kModesCn[m], Look::ModeCard, m);
  c.add(C::DpiHeading, {32, 360, 286, 22}, "Current DPI", "当前 DPI", Look::Text);
  c.add(C::DpiValue, {32, 388, 286, 40}, "", "", Look::ValueBox);
  c.add(C::Hint, {32, 440, 286, 20}, "Preview of the applied mode", "预览显示已应用的模式", Look::Text);
  c.add(C::PreviewHeading, {354, 110, 414, 22}, "Preview", "灯效预览", Look::Text);
  c.add(C::Preview, {354, 138, 414, 396}, "", "", Look::Preview);
}

void describeWarning(ElementTable& w) {
  w.add(W::Message, {20, 80, 360, 32}, "This is your only left button. Change it?", "这是唯一的左键，仍要更改吗？",
        Look::Text);
  w.add(W::Confirm, {40, 136, 150, 36}, "Change", "更改", Look::AccentButton);
  w.add(W::Cancel, {210, 136, 150, 36}, "Cancel", "取消", Look::Button);
  // The question about changes not yet applied: three answers on the same row.
  w.add(W::QuestionApply, {25, 136, 110, 36}, "Apply", "应用", Look::AccentButton);
  w.add(W::QuestionDiscard, {145, 136, 110, 36}, "Discard", "放弃", Look::Button);
  w.add(W::QuestionCancel, {265, 136, 110, 36}, "Cancel", "取消", Look::Button);
}

}  // namespace kov::skin
