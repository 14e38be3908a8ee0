#pragma once
// Drawing shared by the pickers and the warning: the composition canvas at the skin images'
// scale, and texts centred in a rectangle.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace kov {

inline const QColor kPickerText(255, 255, 255);
inline const QColor kPickerLitText(255, 0, 0);

// A canvas of `logical` size at the images' scale: painted in logical pixels, shown with one copy.
[[nodiscard]] QImage pickerCanvas(const QSize& logical, int scale);

// The text centred in r (halves truncated toward zero), in the painter's font.
void drawCentredText(QPainter& p, const QRect& r, const QString& text, const QColor& colour);

}  // namespace kov
