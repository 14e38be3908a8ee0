#pragma once
// The application icon (tray, window, desktop file): one list of shapes, rendered to a PNG
// and written out as an SVG, so both files show the same drawing.

#include <QImage>
#include <string>

namespace kov::skin {

inline constexpr int kIconSize = 256;
// The smaller sizes of the icon theme (hicolor), each drawn at its size rather than scaled
// down from the large one: kov-glide-<size>.png beside kov-glide.png (256).
inline constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128};

[[nodiscard]] QImage renderIcon(int size);
[[nodiscard]] std::string iconSvg();

}  // namespace kov::skin
