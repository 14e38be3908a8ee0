// The committed skin set is what the generator writes now. Text files must match byte for
// byte. Images are compared decoded, with a small tolerance: QPainter's antialiasing and
// blending may take other SIMD paths on another CPU, and JPEG spreads a difference of one
// level over its block; a moved or redrawn element changes pixels by far more.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "paint_pages.hpp"
#include "core/settings/mouse_settings.hpp"
#include "skin_test_support.hpp"
#include "skin_description.hpp"
#include "skin_writer.hpp"
#include "test_support.hpp"

namespace kov::skintest {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxChannelDifference = 16;
constexpr double kMaxMeanDifference = 0.5;

// Files under res/skins and res/icons that the generator owns: all but the default macro sets.
std::set<std::string> committedFiles(const fs::path& res) {
  std::set<std::string> files;
  for (const char* dir : {"skins", "icons"})
    for (const auto& entry : fs::recursive_directory_iterator(res / dir))
      if (entry.is_regular_file() && entry.path().filename() != "defMacro.dat")
        files.insert(fs::relative(entry.path(), res).generic_string());
  return files;
}

void expectSameImage(const fs::path& generated, const fs::path& committed, const std::string& name) {
  const QImage a = loadImageFile(generated);
  const QImage b = loadImageFile(committed);
  ASSERT_FALSE(a.isNull() || b.isNull()) << name << " does not decode";
  ASSERT_EQ(a.size(), b.size()) << name;
  const bool mask = name.find("_mask.") != std::string::npos;
  long total = 0;
  int worst = 0;
  long shapeDifferences = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      for (int d : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) {
        total += d;
        worst = std::max(worst, d);
      }
      if (mask && outsideWindow(p) != outsideWindow(q)) ++shapeDifferences;
    }
  EXPECT_LE(worst, kMaxChannelDifference) << name;
  EXPECT_LE(static_cast<double>(total) / (3.0 * a.width() * a.height()), kMaxMeanDifference) << name;
  EXPECT_EQ(shapeDifferences, 0) << name << ": the window shape differs";
}

TEST(GeneratedSkin, CommittedSetIsWhatTheGeneratorWritesNow) {
  const fs::path res = KOV_RES_DIR;
  const test::TempDir out;
  const auto written = skin::writeSkinSet(skin::describeSkin(), out.path());
  const std::set<std::string> generated(written.begin(), written.end());
  const std::string hint = "regenerate: QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 kov_gen_skin res docs";
  EXPECT_EQ(generated, committedFiles(res)) << hint;

  for (const std::string& name : generated) {
    SCOPED_TRACE(name + " (" + hint + ")");
    const fs::path committed = res / name;
    ASSERT_TRUE(fs::exists(committed));
    const std::string ext = fs::path(name).extension().string();
    if (ext == ".ini" || ext == ".svg")
      EXPECT_EQ(test::readFile((out.path() / name).string()), test::readFile(committed.string()));
    else
      expectSameImage(out.path() / name, committed, name);
  }
}

// The number beside each slot is the one the mouse itself gives the slot's button, so that
// the window, the documents and the virtual mouse's "press B" agree. Each badge of the shipped
// page is compared with the badge drawn with every number; the closest must be the button's.
TEST(GeneratedSkin, EachSlotBadgeShowsTheMousesOwnNumberOfItsButton) {
  const QImage page =
      loadImageFile(fs::path(KOV_RES_DIR) / "skins" / "main_normal.jpg").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  const skin::SkinDescription description = skin::describeSkin();
  for (int s = 0; s < kButtonSlots; ++s) {
    const ElementRect& slot = description.main[static_cast<std::size_t>(25 + s)].rect;
    const QRect badge = skin::slotBadgeRect(slot).toAlignedRect();
    int closest = 0;
    long closestDifference = -1;
    for (int number = 1; number <= kButtonSlots; ++number) {
      QImage drawn = page.copy();
      {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        skin::paintSlotBadge(p, slot, number);
      }
      long difference = 0;
      for (int y = badge.top(); y <= badge.bottom(); ++y)
        for (int x = badge.left(); x <= badge.right(); ++x)
          difference += std::abs(qGray(drawn.pixel(x, y)) - qGray(page.pixel(x, y)));
      if (closestDifference < 0 || difference < closestDifference) {
        closest = number;
        closestDifference = difference;
      }
    }
    EXPECT_EQ(closest, slotDeviceButton[static_cast<std::size_t>(s)]) << "slot " << s;
  }
}

}  // namespace
}  // namespace kov::skintest
