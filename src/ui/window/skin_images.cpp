#include "ui/window/skin_images.hpp"

#include <QFileInfo>
#include <QPainter>

namespace kov {

SkinImages::SkinImages(QString skinsFolder, int scale) : folder_(std::move(skinsFolder)), scale_(scale < 2 ? 1 : 2) {}

QImage SkinImages::image(const QString& name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return *it;
  QImage decoded;
  if (scale_ == 2) {
    QString hiDpi = name;
    hiDpi.insert(name.lastIndexOf('.'), QStringLiteral("@2x"));
    decoded.load(folder_ + "/" + hiDpi);
  }
  if (decoded.isNull()) {
    decoded.load(folder_ + "/" + name);
    decoded.setDevicePixelRatio(1);
  } else {
    decoded.setDevicePixelRatio(2);
  }
  return *cache_.insert(name, decoded);
}

QImage SkinImages::logicalImage(const QString& name) const { return QImage(folder_ + "/" + name); }

void SkinImages::copyElement(QPainter& target, const QRect& r, const QImage& source) const {
  if (source.isNull() || r.isEmpty()) return;
  const qreal s = source.devicePixelRatio();
  target.drawImage(QRectF(r), source, QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s));
}

void SkinImages::copyFromOrigin(QPainter& target, const QRect& r, const QImage& source) const {
  if (source.isNull() || r.isEmpty()) return;
  const qreal s = source.devicePixelRatio();
  target.drawImage(QRectF(r), source, QRectF(0, 0, r.width() * s, r.height() * s));
}

}  // namespace kov
