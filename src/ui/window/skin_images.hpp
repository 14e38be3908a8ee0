#pragma once
// Decoded skin images, cached: the images never change while the tool runs, so a paint only
// copies rectangles and never decodes a file. On a 2x screen the @2x drawings are used, marked
// with their device pixel ratio, and copies scale their source rectangles.

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace kov {

class SkinImages {
 public:
  SkinImages(QString skinsFolder, int scale);

  // The image "name" (for example "main_normal.jpg"); a null image when the file is missing or
  // cannot be decoded: the paint then carries on without it. Returned by value (QImage shares
  // its pixels): a reference into the cache would not survive the next image's insertion.
  QImage image(const QString& name);
  // The 1x image, whatever the scale (masks give the window's shape in logical pixels).
  QImage logicalImage(const QString& name) const;
  [[nodiscard]] int scale() const { return scale_; }
  void clear() { cache_.clear(); }

  // Copies rectangle r (logical pixels) of source to the same place of the painter's target.
  void copyElement(QPainter& target, const QRect& r, const QImage& source) const;
  // Copies the top-left region of source, of r's size, to r (the DPI knob).
  void copyFromOrigin(QPainter& target, const QRect& r, const QImage& source) const;

 private:
  QString folder_;
  int scale_;
  QHash<QString, QImage> cache_;
};

}  // namespace kov
