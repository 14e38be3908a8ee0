#pragma once
// Drawing shared by the pickers and the warning: the composition canvas at the skin images'
// scale (texts are centred with drawCentredText of the skin's text primitives).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include "ui/window/skin_fonts.hpp"

namespace kov {

inline const QColor kPickerText(255, 255, 255);
inline const QColor kPickerLitText(255, 0, 0);

// A canvas of `logical` size at the images' scale: painted in logical pixels, shown with one copy.
[[nodiscard]] QImage pickerCanvas(const QSize& logical, int scale);

}  // namespace kov
