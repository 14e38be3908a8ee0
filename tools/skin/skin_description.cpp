#include "skin_description.hpp"

#include <stdexcept>
#include <utility>

namespace kov::skin {

ElementTable::ElementTable(std::size_t count) : elements(count) {
  for (std::size_t i = 0; i < count; ++i) elements[i].index = static_cast<int>(i);
}

Element& ElementTable::add(int index, ElementRect rect, std::string label, std::string english, std::string chinese,
                           Look look, int variant) {
  Element& e = elements.at(static_cast<std::size_t>(index));
  if (e.look != Look::None) throw std::logic_error("skin element described twice: " + std::to_string(index));
  e.rect = rect;
  e.label = std::move(label);
  e.english = std::move(english);
  e.chinese = std::move(chinese);
  e.look = look;
  e.variant = variant;
  return e;
}

ElementRect mainMouseFrame() { return {335, 114, 130, 220}; }

ElementRect mouseButtonRect(ElementRect frame, int slot) {
  // Slots carry device buttons 1, 2, 3, 5, 4, 6: left, right, wheel, forward (the front thumb
  // button), back (the rear one), DPI. The rectangles leave gaps between the buttons so that
  // lighting one never lights part of another.
  static constexpr ElementRect parts[6] = {
      {0, 0, 58, 92},     // left button
      {72, 0, 58, 92},    // right button
      {58, 12, 14, 50},   // wheel
      {-5, 102, 14, 38},  // front thumb button
      {-5, 142, 14, 38},  // rear thumb button
      {58, 64, 14, 26},   // DPI button behind the wheel
  };
  const ElementRect& p = parts[slot];
  return {frame.x + p.x, frame.y + p.y, p.width, p.height};
}

void describeFunctionNames(std::array<FunctionName, kFunctionNameCount>& names) {
  const auto set = [&names](int code, const char* en, const char* cn) {
    names.at(static_cast<std::size_t>(code - 1)) = {en, cn};
  };
  // Main picker rows 1..6: functions run by the mouse.
  set(1, "Left click", "左键");
  set(2, "Right click", "右键");
  set(3, "Middle click", "中键");
  set(4, "Back", "后退");
  set(5, "Forward", "前进");
  set(6, "DPI cycle", "DPI 循环");
  // Rows 7..10 open a category picker.
  set(7, "Mouse functions", "更多鼠标功能");
  set(8, "Media keys", "多媒体键");
  set(9, "My macros", "我的宏");
  set(10, "Shortcuts", "快捷键");
  // Category "Mouse functions": run by the mouse; 17 can only come from a file.
  set(11, "Fire", "连发");
  set(12, "Double click", "双击");
  set(13, "Scroll up", "向上滚动");
  set(14, "Scroll down", "向下滚动");
  set(15, "DPI up", "DPI 增加");
  set(16, "DPI down", "DPI 减少");
  set(17, "Disabled", "禁用");
  for (int code = 18; code <= 20; ++code) set(code, "None", "无");
  // Category "Media keys": consumer-control keys in the order of their usages.
  set(21, "Home", "主页");
  set(22, "Settings", "设置");
  set(23, "Mail", "邮件");
  set(24, "Volume up", "音量增大");
  set(25, "Volume down", "音量减小");
  set(26, "Previous track", "上一曲");
  set(27, "Next track", "下一曲");
  set(28, "Mute", "静音");
  set(29, "Play/Pause", "播放/暂停");
  set(30, "Calculator", "计算器");
  // Category "Shortcuts": the constant macros, in the order of constMacro.dat.
  set(31, "Copy", "复制");
  set(32, "Paste", "粘贴");
  set(33, "Cut", "剪切");
  set(34, "Undo", "撤销");
  set(35, "Redo", "重做");
  set(36, "Select all", "全选");
  set(37, "Save", "保存");
  set(38, "Switch window", "切换窗口");
  // Programs the tool starts (file only).
  set(39, "Open calculator", "打开计算器");
  set(40, "Open terminal", "打开终端");
  // A slot with a user macro shows the macro's own name; these stand for the codes.
  for (int code = 41; code <= 52; ++code) {
    const std::string n = std::to_string(code - 40);
    names.at(static_cast<std::size_t>(code - 1)) = {"Macro " + n, "宏 " + n};
  }
  set(53, "None", "无");
  set(54, "None", "无");
}

SkinDescription describeSkin() {
  SkinDescription skin;
  describeCommonStrip(skin.main);
  describeMainPage(skin.main);
  describeAdvancedPage(skin);
  describeColourPage(skin.colour);
  describeWarning(skin.warning);
  describeFunctionNames(skin.functionNames);
  return skin;
}

}  // namespace kov::skin
