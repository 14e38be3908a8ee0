#pragma once
// Decoded skin images, cached: the images never change while the tool runs, so a paint only
// copies rectangles and never decodes a file. On a 2x screen the @2x drawings are used, marked
// with their device pixel ratio, and copies scale their source rectangles.
//
// A page's over and down images are drawn only inside its elements' rectangles, so they are
// kept as element-sized crops (ImageCrops) rather than whole: a fraction of the memory. clear()
// gives everything back (the window does it when hidden to the tray); the next paint decodes
// again what it draws.

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>
#include <future>
#include <memory>
#include <vector>

class QPainter;

namespace kov {

// The pixels of an image inside some rectangles only. Copies are cheap (the pixels are shared).
class ImageCrops {
 public:
  ImageCrops() = default;
  // Keeps the pixels of `whole` inside `keep` (logical pixels); overlapping rectangles are
  // merged, so no pixel is kept twice.
  ImageCrops(const QImage& whole, const QList<QRect>& keep);

  [[nodiscard]] bool isNull() const { return !pieces_ || pieces_->empty(); }
  // Bytes of pixels held.
  [[nodiscard]] qsizetype bytes() const;
  // Copies rectangle r (logical pixels) to the same place of the painter's target. Parts of r
  // outside the kept rectangles are not drawn.
  void copyTo(QPainter& target, const QRect& r) const;

 private:
  struct Piece {
    QRect rect;  // logical pixels
    QImage pixels;
  };
  std::shared_ptr<const std::vector<Piece>> pieces_;
};

class SkinImages {
 public:
  SkinImages(QString skinsFolder, int scale);
  ~SkinImages();
  SkinImages(const SkinImages&) = delete;
  SkinImages& operator=(const SkinImages&) = delete;

  // The image "name" (for example "main_normal.jpg"); a null image when the file is missing or
  // cannot be decoded: the paint then carries on without it. Returned by value (QImage shares
  // its pixels): a reference into the cache would not survive the next image's insertion.
  QImage image(const QString& name);
  // The image "name" kept only inside `keep` (logical pixels): decoded once, cropped, the
  // whole image dropped. The first call's rectangles hold until clear().
  ImageCrops crops(const QString& name, const QList<QRect>& keep);
  // The 1x image, whatever the scale (masks give the window's shape in logical pixels).
  QImage logicalImage(const QString& name) const;
  [[nodiscard]] int scale() const { return scale_; }

  // Starts decoding `names` on a thread of its own, so that the first paint finds them ready
  // (the start-up sequence runs meanwhile). image() and crops() wait for it when they need it.
  // The thread is a QThread: decoding reaches Qt's plugin loader, whose scan of the plugin
  // folder matches file names with Qt's regular expressions and so leaves thread_local state
  // behind; MinGW's emulated thread_local destroys such state at the end of a plain std::thread
  // after its storage is gone (a crash at exit, now and then), not at the end of a QThread.
  void decodeAhead(const QStringList& names);
  // Forgets every decoded image (after waiting for a decode ahead).
  void clear();
  // Bytes of pixels held (whole images and crops).
  [[nodiscard]] qsizetype bytes() const;

  // Copies rectangle r (logical pixels) of source to the same place of the painter's target.
  void copyElement(QPainter& target, const QRect& r, const QImage& source) const;
  void copyElement(QPainter& target, const QRect& r, const ImageCrops& source) const { source.copyTo(target, r); }
  // Copies the top-left region of source, of r's size, to r (the DPI knob).
  void copyFromOrigin(QPainter& target, const QRect& r, const QImage& source) const;

 private:
  QImage decodedWhole(const QString& name);
  QHash<QString, QImage> takeAhead();

  QString folder_;
  int scale_;
  QHash<QString, QImage> cache_;
  QHash<QString, ImageCrops> crops_;
  std::future<QHash<QString, QImage>> ahead_;
  std::unique_ptr<QThread> aheadThread_;  // fills ahead_
  QHash<QString, QImage> decodedAhead_;  // not yet asked for
};

}  // namespace kov
