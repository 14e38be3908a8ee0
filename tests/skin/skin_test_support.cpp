#include "skin/skin_test_support.hpp"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

#include "common/file_store.hpp"
#include "common/ini_file.hpp"

namespace kov::skintest {

std::filesystem::path skinsDir() { return std::filesystem::path(KOV_RES_DIR) / "skins"; }

const SkinLayouts& shippedLayouts(bool english) {
  static const auto load = [](bool en) {
    StdFileStore store;
    IniFiles ini(store);
    SkinLayouts layouts;
    const LayoutLoadResult result = loadAllLayouts(ini, skinsDir().string(), en, layouts);
    if (result.fileMissing) throw std::runtime_error("a shipped skin layout file is missing");
    return layouts;
  };
  static const SkinLayouts english_ = load(true);
  static const SkinLayouts chinese_ = load(false);
  return english ? english_ : chinese_;
}

QImage loadImageFile(const std::filesystem::path& file) {
  QImage img(QString::fromStdString(file.string()));
  return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

QImage loadSkinImage(const std::string& name) { return loadImageFile(skinsDir() / name); }

bool overlap(const ElementRect& a, const ElementRect& b) {
  if (isEmpty(a) || isEmpty(b)) return false;
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

double differingShare(const QImage& a, const QImage& b, const QRect& rect, int threshold) {
  long differing = 0;
  long total = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      ++total;
      if (std::abs(qRed(p) - qRed(q)) > threshold || std::abs(qGreen(p) - qGreen(q)) > threshold ||
          std::abs(qBlue(p) - qBlue(q)) > threshold)
        ++differing;
    }
  return total == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(total);
}

std::vector<int> range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

namespace {
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}
}  // namespace

// Main: common strip 0..19, button slots 25..30, wheel 41/42, DPI enable boxes, captions and
// selectors 46..57, DPI stops 60..79, level markers 80..83, second slot highlights 90..95.
std::vector<int> mainRoleElements() {
  return join({range(0, 19), range(25, 30), {41, 42}, range(46, 57), range(60, 83), range(90, 95)});
}
// Advanced: file and macro buttons 0..7, pointer and wheel speeds 8..27, fire time 30..33,
// recorder counters 43/44.
std::vector<int> advancedRoleElements() { return join({range(0, 27), range(30, 33), {43, 44}}); }
// Colour: lighting modes 0..3, the DPI value 9, the preview 11.
std::vector<int> colourRoleElements() { return {0, 1, 2, 3, 9, 11}; }

std::vector<int> mainStatefulElements() {
  return join({{0}, range(2, 19), range(25, 30), {41, 42}, range(46, 49), range(54, 57), range(60, 83), range(90, 95)});
}
std::vector<int> advancedStatefulElements() { return join({range(0, 27), range(30, 32)}); }
std::vector<int> colourStatefulElements() { return range(0, 3); }

}  // namespace kov::skintest
