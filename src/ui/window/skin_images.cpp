/*
 * Loads skin images from one folder, taking the @2x file on a 2x screen and the 1x file otherwise,
 * and caches each one either whole (cache_) or as crops of chosen rectangles (crops_). decodeAhead
 * starts a QThread that decodes a list of names into a promise. The first decodedWhole after that
 * waits for the whole batch and parks it in decodedAhead_, and each parked image is then handed
 * out once and moves into one of the two caches. ImageCrops keeps only the pixels inside given
 * logical rectangles, shared between copies through a pointer to const pieces. The drawing helpers
 * map logical rectangles to source pixels by each image's device pixel ratio.
 */
#include "ui/window/skin_images.hpp"

#include <QPainter>
#include <QRegion>

namespace kov {

namespace {

// The @2x drawing on a 2x screen, else the 1x one.
QImage decode(const QString& folder, const QString& name, int scale) {
  QImage decoded;
  if (scale == 2) {
    QString hiDpi = name;
    hiDpi.insert(name.lastIndexOf('.'), QStringLiteral("@2x"));
    decoded.load(folder + "/" + hiDpi);
  }
  if (decoded.isNull()) {
    decoded.load(folder + "/" + name);
    // A 1x fallback on a 2x screen gets ratio 1, so it still covers the same logical rectangles,
    // only at lower resolution. The @2x drawing gets ratio 2, so its logical size is half its
    // pixel size.
    decoded.setDevicePixelRatio(1);
  } else {
    decoded.setDevicePixelRatio(2);
  }
  return decoded;
}

// Maps a logical rectangle to source pixels: (10,20,30,40) at ratio 2 becomes (20,40,60,80).
QRectF scaled(const QRect& r, qreal s) { return {r.x() * s, r.y() * s, r.width() * s, r.height() * s}; }

}  // namespace

ImageCrops::ImageCrops(const QImage& whole, const QList<QRect>& keep) {
  // A null image leaves pieces_ empty, so isNull() is true and copyTo draws nothing.
  if (whole.isNull()) return;
  const qreal s = whole.devicePixelRatio();
  QRegion region;
  // The union merges overlapping rectangles, and iterating the region below yields rectangles that
  // do not overlap, so each pixel is copied once.
  for (const QRect& r : keep) region += r;
  // Clips to the logical size: an 800x600-pixel image at ratio 2 is 400x300 logical, so a keep
  // rectangle reaching past that is cut.
  region &= QRect(QPoint(0, 0), whole.deviceIndependentSize().toSize());
  auto pieces = std::make_shared<std::vector<Piece>>();
  for (const QRect& r : region) {
    // The copy is taken in device pixels and marked with the whole image's ratio, so copyTo scales
    // its source the same way as for a whole image.
    QImage pixels = whole.copy(scaled(r, s).toRect());
    pixels.setDevicePixelRatio(s);
    pieces->push_back({r, std::move(pixels)});
  }
  // pieces_ is set only once every piece is built, and it is held as const, so copies of this
  // ImageCrops share the pixels without changing them.
  pieces_ = std::move(pieces);
}

// Returns 0 for a default-constructed or null-image ImageCrops.
qsizetype ImageCrops::bytes() const {
  qsizetype total = 0;
  if (pieces_)
    for (const Piece& piece : *pieces_) total += piece.pixels.sizeInBytes();
  return total;
}

// Each piece is drawn where it overlaps r, and the source rectangle is that overlap in piece-local
// coordinates. Piece (100,50,40,20) with r (110,55,100,100) gives part (110,55,30,15), local
// (10,5,30,15), and source (20,10,60,30) at ratio 2.
void ImageCrops::copyTo(QPainter& target, const QRect& r) const {
  if (!pieces_ || r.isEmpty()) return;
  for (const Piece& piece : *pieces_) {
    const QRect part = piece.rect & r;
    if (part.isEmpty()) continue;
    target.drawImage(QRectF(part), piece.pixels,
                     scaled(part.translated(-piece.rect.topLeft()), piece.pixels.devicePixelRatio()));
  }
}

// Any scale below 2 becomes 1 and any scale of 2 or more becomes 2, the only two cases decode()
// handles.
SkinImages::SkinImages(QString skinsFolder, int scale) : folder_(std::move(skinsFolder)), scale_(scale < 2 ? 1 : 2) {}

// clear() first collects a pending decode ahead, which waits for its thread before aheadThread_
// destroys the QThread.
SkinImages::~SkinImages() { clear(); }

void SkinImages::decodeAhead(const QStringList& names) {
  // A second call while a batch is pending is ignored; its names are then decoded on demand by
  // decodedWhole.
  if (ahead_.valid()) return;  // one at a time: the first paint's images
  auto promise = std::make_shared<std::promise<QHash<QString, QImage>>>();
  ahead_ = promise->get_future();
  // The thread captures copies of the folder, scale and names plus the shared promise, never this,
  // so it reads no member while the object is used.
  aheadThread_.reset(QThread::create([promise, folder = folder_, scale = scale_, names] {
    QHash<QString, QImage> decoded;
    for (const QString& name : names) decoded.insert(name, decode(folder, name, scale));
    promise->set_value(std::move(decoded));
  }));
  aheadThread_->start();
}

// ahead_ must be valid here. get() blocks until the thread sets the value and leaves ahead_
// invalid, so a later valid() check does not come back here.
QHash<QString, QImage> SkinImages::takeAhead() {
  QHash<QString, QImage> decoded = ahead_.get();
  aheadThread_->wait();  // ended, or about to: it has nothing left to do
  aheadThread_.reset();
  return decoded;
}

QImage SkinImages::decodedWhole(const QString& name) {
  // The first request after decodeAhead waits for the whole batch, even when name is not in it.
  if (ahead_.valid()) decodedAhead_.insert(takeAhead());
  const auto it = decodedAhead_.constFind(name);
  // A name the batch did not hold is decoded synchronously on this thread.
  if (it == decodedAhead_.cend()) return decode(folder_, name, scale_);
  QImage found = *it;
  // The parked copy is dropped once handed out, so the image ends up held only by the cache that
  // asked for it.
  decodedAhead_.erase(it);
  return found;
}

QImage SkinImages::image(const QString& name) {
  const auto it = cache_.constFind(name);
  if (it != cache_.cend()) return *it;
  // A null image is cached too, so a missing file is tried once and not again until clear().
  return *cache_.insert(name, decodedWhole(name));
}

ImageCrops SkinImages::crops(const QString& name, const QList<QRect>& keep) {
  const auto it = crops_.constFind(name);
  if (it != crops_.cend()) return *it;
  // Keyed by name alone: a later call with other rectangles gets the first call's crops.
  return *crops_.insert(name, ImageCrops(decodedWhole(name), keep));
}

// Reads the 1x file on each call, bypassing the caches and the decode ahead.
QImage SkinImages::logicalImage(const QString& name) const { return QImage(folder_ + "/" + name); }

void SkinImages::clear() {
  // A pending batch is waited for and discarded, so no thread is left running and nothing it
  // decoded is kept.
  if (ahead_.valid()) (void)takeAhead();
  decodedAhead_.clear();
  cache_.clear();
  crops_.clear();
}

// Images parked in decodedAhead_ and not yet asked for are not counted.
qsizetype SkinImages::bytes() const {
  qsizetype total = 0;
  for (const QImage& image : cache_) total += image.sizeInBytes();
  for (const ImageCrops& crop : crops_) total += crop.bytes();
  return total;
}

void SkinImages::copyElement(QPainter& target, const QRect& r, const QImage& source) const {
  if (source.isNull() || r.isEmpty()) return;
  // Target and source use the same logical rectangle, and the source is scaled by the image's own
  // ratio.
  target.drawImage(QRectF(r), source, scaled(r, source.devicePixelRatio()));
}

void SkinImages::copyFromOrigin(QPainter& target, const QRect& r, const QImage& source) const {
  if (source.isNull() || r.isEmpty()) return;
  const qreal s = source.devicePixelRatio();
  // The source starts at (0,0) with r's size times the ratio: r (300,200,40,40) on a 2x image
  // reads (0,0,80,80).
  target.drawImage(QRectF(r), source, QRectF(0, 0, r.width() * s, r.height() * s));
}

}  // namespace kov
