/*
 * Provides what the skin tests share: the skins folder under the resource directory, both
 * languages' layout tables parsed once through the core's INI loader, images decoded to one pixel
 * format, rectangle overlap and pixel-difference measures, and per-page lists of element numbers.
 * The lists are concatenations of contiguous index runs, so they depend on the enum order that the
 * static_asserts check. elementName turns an index from those lists back into a readable label for
 * failure messages.
 */
#include "skin_test_support.hpp"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

#include "core/common/file_store.hpp"
#include "core/common/ini_file.hpp"

namespace kov::skintest {

std::filesystem::path skinsDir() { return std::filesystem::path(KOV_RES_DIR) / "skins"; }

// Both tables are built by function-local statics on the first call, English first and then
// Chinese, so the files are read once per test process. A missing file throws from that first call
// instead of returning a partial table. Any language other than English gets the Chinese table.
const SkinLayouts& shippedLayouts(Language language) {
  static const auto load = [](Language of) {
    StdFileStore store;
    IniFiles ini(store);
    SkinLayouts layouts;
    const LayoutLoadResult result = loadAllLayouts(ini, skinsDir().string(), of, layouts);
    if (result.fileMissing) throw std::runtime_error("a shipped skin layout file is missing");
    return layouts;
  };
  static const SkinLayouts english_ = load(Language::English);
  static const SkinLayouts chinese_ = load(Language::Chinese);
  return language == Language::English ? english_ : chinese_;
}

QImage loadImageFile(const std::filesystem::path& file) {
  QImage img(QString::fromStdString(file.string()));
  // A null image passes through unconverted so callers can test isNull(). Readable ones are
  // converted so that every image compared has the same pixel format.
  return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

QImage loadSkinImage(const std::string& name) { return loadImageFile(skinsDir() / name); }

bool overlap(const ElementRect& a, const ElementRect& b) {
  if (isEmpty(a) || isEmpty(b)) return false;
  // The intervals are half-open. With a at x 0 and width 10 and b at x 10, a.x + a.width is 10,
  // which is not greater than b.x, so touching edges do not overlap. An empty rectangle overlaps
  // nothing.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

double differingShare(const QImage& a, const QImage& b, const QRect& rect, int threshold) {
  long differing = 0;
  long total = 0;
  // QRect's bottom() and right() are inclusive, hence the <= tests: a 2x2 rect at (0,0) visits
  // four pixels.
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      ++total;
      // A pixel counts once if any channel differs by more than threshold. With 40, red values 100
      // and 141 differ, while 100 and 140 do not.
      if (std::abs(qRed(p) - qRed(q)) > threshold || std::abs(qGreen(p) - qGreen(q)) > threshold ||
          std::abs(qBlue(p) - qBlue(q)) > threshold)
        ++differing;
    }
  // An empty rect gives 0.0 rather than a division by zero.
  return total == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(total);
}

// The range is inclusive at both ends: range(3, 5) gives {3, 4, 5}, and first > last gives an
// empty vector.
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

using M = MainElement;
using A = AdvancedElement;
using C = ColourElement;

// The DPI enable boxes, captions and selectors follow each other, as do the stops and markers.
static_assert(at(dpiEnableElement(kDpiLevels - 1)) + 1 == at(M::FirstDpiCaption));
// Together with the assert above, these let mainRoleElements take the enable boxes through the
// selectors, and the stops through the markers, each as one inclusive run.
static_assert(at(dpiCaptionElement(kDpiLevels - 1)) + 1 == at(M::FirstDpiSelect));
static_assert(at(kMainLastHit) + 1 == at(M::FirstDpiMarker));

// Main: the common strip, button slots, wheel, DPI enable boxes, captions and selectors, DPI
// stops, level markers, second slot highlights.
std::vector<int> mainRoleElements() {
  return join({range(M::Save, M::LastCommon),
               range(slotElement(0), slotElement(kButtonSlots - 1)),
               {at(M::WheelNormal), at(M::WheelAlternate)},
               range(dpiEnableElement(0), dpiSelectElement(kDpiLevels - 1)),
               range(dpiStopElement(0, 0), dpiMarkerElement(kDpiLevels - 1)),
               range(slotLightElement(0), slotLightElement(kButtonSlots - 1))});
}
// Advanced: file and macro buttons, pointer and wheel speeds, fire time, recorder counters.
std::vector<int> advancedRoleElements() {
  return join({range(A::ImportMacros, wheelLinesElement(kSpeedSteps - 1)),
               range(A::FireBar, A::FireValue),
               {at(A::PressCounter), at(A::ReleaseCounter)}});
}
// Colour: lighting modes, the DPI value, the preview.
std::vector<int> colourRoleElements() {
  return join(
      {range(lightingModeElement(0), lightingModeElement(kLightingModes - 1)), {at(C::DpiValue), at(C::Preview)}});
}

std::vector<int> mainStatefulElements() {
  // Uses the same runs as the role list with two differences. Save stands alone and the run
  // resumes at Hide, dropping the common elements between them. The enable-to-select run is split
  // in two, so the DPI captions are left out.
  return join({{at(M::Save)},
               range(M::Hide, M::LastCommon),
               range(slotElement(0), slotElement(kButtonSlots - 1)),
               {at(M::WheelNormal), at(M::WheelAlternate)},
               range(dpiEnableElement(0), dpiEnableElement(kDpiLevels - 1)),
               range(dpiSelectElement(0), dpiSelectElement(kDpiLevels - 1)),
               range(dpiStopElement(0, 0), dpiMarkerElement(kDpiLevels - 1)),
               range(slotLightElement(0), slotLightElement(kButtonSlots - 1))});
}
std::vector<int> advancedStatefulElements() {
  return join({range(A::ImportMacros, wheelLinesElement(kSpeedSteps - 1)), range(A::FireBar, A::FireMinus)});
}
std::vector<int> colourStatefulElements() {
  return range(lightingModeElement(0), lightingModeElement(kLightingModes - 1));
}

std::string elementName(SkinLayoutFile file, int index) {
  const auto i = static_cast<std::size_t>(index);
  std::string label;
  switch (file) {
    case SkinLayoutFile::Main:
      label = mainElementLabels().at(i);
      break;
    case SkinLayoutFile::Colour:
      label = colourElementLabels().at(i);
      break;
    case SkinLayoutFile::Advanced:
      label = advancedElementLabels().at(i);
      break;
    case SkinLayoutFile::Warning:
      label = warningElementLabels().at(i);
      break;
  }
  // at() throws std::out_of_range for an index past its table. An empty label prints as unnamed,
  // so index 7 with no label gives "unnamed (7)".
  return (label.empty() ? std::string("unnamed") : label) + " (" + std::to_string(index) + ")";
}

}  // namespace kov::skintest
