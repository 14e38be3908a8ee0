#pragma once
// The application icon (tray, window, desktop file): one list of shapes, rendered to a PNG
// and written out as an SVG, so both files show the same drawing.

#include <QImage>
#include <string>

namespace kov::skin {

inline constexpr int kIconSize = 256;

[[nodiscard]] QImage renderIcon(int size);
[[nodiscard]] std::string iconSvg();

}  // namespace kov::skin
