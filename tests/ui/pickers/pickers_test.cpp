// The function pickers and the left-button warning driven through their windows with pointer
// events, against the shipped skin: what a choice writes, what keeps the pickers open, where
// the category picker goes (on the screen, whatever the slot's place), how a diagonal move into
// it keeps it, long macro names, and what the warning's answers do.

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

#include "core/common/file_store.hpp"
#include "core/common/ini_file.hpp"
#include "ui/pickers/picker_controller.hpp"
#include "core/ui/skin_elements.hpp"

namespace kov {
namespace {

using Functions = std::array<std::int32_t, kButtonSlots>;

const QPoint kAnchor(120, 200);

class PickerTest : public ::testing::Test {
 protected:
  PickerTest()
      : images_(QString::fromUtf8(KOV_RES_DIR "/skins"), 1),
        controller_(&window_,
                    PickerContext{images_, fonts_, layouts_, macros_, settings_, [] { return Language::English; }}),
        assigned_(&controller_, &PickerController::assigned) {
    StdFileStore store;
    IniFiles ini(store);
    const std::string skins = KOV_RES_DIR "/skins";
    EXPECT_FALSE(loadMainLayout(ini, skins, Language::English, layouts_).fileMissing);
    EXPECT_FALSE(loadWarningLayout(ini, skins, Language::English, layouts_).fileMissing);
    setFunctions({1, 2, 3, 5, 4, 6});
    window_.resize(800, 640);
    window_.show();
  }

  void setFunctions(const Functions& f) {
    for (int s = 0; s < kButtonSlots; ++s)
      settings_.buttonFunction[static_cast<std::size_t>(s)] = f[static_cast<std::size_t>(s)];
  }
  [[nodiscard]] Functions functions() const {
    Functions f{};
    for (int s = 0; s < kButtonSlots; ++s)
      f[static_cast<std::size_t>(s)] = settings_.buttonFunction[static_cast<std::size_t>(s)];
    return f;
  }
  void addUserMacros(int count) {
    for (int i = 0; i < count; ++i)
      macros_.userMacros[static_cast<std::size_t>(i)].setNameUtf8("M" + std::to_string(i + 1));
    macros_.userMacroCount = static_cast<std::int16_t>(count);
  }

  // The centre of a row of a picker (row 11 of the main picker: its closing line).
  static QPoint rowPoint(const PickerList* list, int row) {
    const int h = list->rowHeight();
    return {list->pickerWidth() / 2, row <= list->drawnRows() ? (row - 1) * h + h / 2 : list->drawnRows() * h};
  }
  // A pointer move straight to the widget. (QTest::mouseMove moves the cursor instead, and the
  // offscreen platform may hand that move to the main window lying under the pickers.)
  static void move(QWidget* w, QPoint p) {
    QMouseEvent event(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
  static void click(QWidget* w, QPoint p) {
    move(w, p);
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
  }
  static void hover(PickerList* list, int row) { move(list, rowPoint(list, row)); }
  static QPoint centre(const ElementRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

  // Opens the pickers for slot s; answers the warning with `answer` when it comes.
  void open(int slot, int answer = SkinnedQuestion::kConfirm) {
    controller_.openForSlot(slot, kAnchor);
    if (SkinnedQuestion* warning = controller_.warning()) {
      ASSERT_TRUE(warning->isVisible());
      click(warning, centre(elementRect(layouts_, answer == SkinnedQuestion::kConfirm ? WarningElement::Confirm
                                                                                    : WarningElement::Cancel)));
    }
  }

  SkinImages images_;
  SkinFonts fonts_;
  SkinLayouts layouts_;
  MacroStore macros_;
  MouseSettings settings_;
  QWidget window_;
  PickerController controller_;
  QSignalSpy assigned_;
};

TEST_F(PickerTest, DirectRowsWriteTheirCodeAndKeepOneLeftClick) {
  struct Case {
    const char* name;
    Functions before;
    int slot;
    int row;
    const char* warning;  // what the warning says happens to the other button; nullptr: no warning
    Functions after;
  };
  const Case cases[] = {
      {"other slot keeps the left click", {1, 2, 3, 5, 4, 6}, 2, 6, nullptr, {1, 2, 6, 5, 4, 6}},
      {"only left click moves to the next slot",
       {1, 2, 3, 5, 4, 6},
       0,
       3,
       "Right button becomes Left click",
       {3, 1, 3, 5, 4, 6}},
      {"last slot keeps its only left click",
       {2, 2, 3, 5, 4, 1},
       5,
       2,
       "DPI button stays Left click",
       {2, 2, 3, 5, 4, 1}},
      {"left click chosen again", {2, 1, 3, 5, 4, 6}, 1, 1, "Wheel button becomes Left click", {2, 1, 3, 5, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setFunctions(c.before);
    assigned_.clear();
    controller_.openForSlot(c.slot, kAnchor);
    EXPECT_EQ(controller_.warning() != nullptr, c.warning != nullptr);
    if (SkinnedQuestion* warning = controller_.warning()) {
      EXPECT_EQ(warning->texts().message,
                QStringLiteral("This is your only left button. Change it?\n") + QString::fromUtf8(c.warning));
      click(warning, centre(elementRect(layouts_, WarningElement::Confirm)));
    }
    FunctionPicker* picker = controller_.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->pos(), kAnchor);
    click(picker, rowPoint(picker, c.row));
    EXPECT_EQ(functions(), c.after);
    EXPECT_FALSE(controller_.isOpen());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(assigned_.count(), 1);
  }
}

TEST_F(PickerTest, CategoryRowsWriteTheirCategorysCodes) {
  addUserMacros(3);
  struct Case {
    int pickerRow;
    int categoryRow;
    std::int32_t code;
  };
  for (const Case c : {Case{7, 6, 16}, Case{8, 4, 24}, Case{9, 1, 41}, Case{9, 3, 43}, Case{10, 8, 38}}) {
    SCOPED_TRACE(testing::Message() << "row " << c.pickerRow << " / " << c.categoryRow);
    setFunctions({1, 2, 3, 5, 4, 6});
    assigned_.clear();
    open(3);
    FunctionPicker* picker = controller_.picker();
    ASSERT_NE(picker, nullptr);
    hover(picker, c.pickerRow);
    CategoryPicker* category = picker->categoryPicker();
    ASSERT_NE(category, nullptr);
    ASSERT_TRUE(category->isVisible());
    // The pointer leaves the main picker for the category: the category stays.
    click(category, rowPoint(category, c.categoryRow));
    EXPECT_EQ(functions(), (Functions{1, 2, 3, c.code, 4, 6}));
    EXPECT_FALSE(controller_.isOpen());
    EXPECT_FALSE(category->isVisible());
    EXPECT_EQ(assigned_.count(), 1);
  }
}

TEST_F(PickerTest, ACategoryGivenTheLeftClickOfItsOnlySlotPassesItOn) {
  setFunctions({2, 2, 3, 1, 4, 6});
  open(3);
  ASSERT_TRUE(controller_.isOpen());
  hover(controller_.picker(), 8);
  CategoryPicker* category = controller_.picker()->categoryPicker();
  ASSERT_NE(category, nullptr);
  click(category, rowPoint(category, 1));
  EXPECT_EQ(functions(), (Functions{2, 2, 3, 21, 1, 6}));
}

TEST_F(PickerTest, CategoryPickerSitsBesideTheMainPickerEndingLevelWithItsRow) {
  addUserMacros(12);
  open(3);
  FunctionPicker* picker = controller_.picker();
  const int h = picker->rowHeight();
  ASSERT_EQ(h, 28);
  struct Case {
    int pickerRow;
    int rows;
    int dy;
  };
  for (const Case c : {Case{7, 6, h}, Case{8, 10, -2 * h}, Case{9, 12, (9 - 12) * h}, Case{10, 8, 2 * h}}) {
    SCOPED_TRACE(c.pickerRow);
    hover(picker, c.pickerRow);
    const CategoryPicker* category = picker->categoryPicker();
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->pickerRow(), c.pickerRow);
    EXPECT_EQ(category->geometry(), QRect(kAnchor + QPoint(picker->pickerWidth(), c.dy), QSize(224, c.rows * h + 1)));
  }
  hover(picker, 2);
  EXPECT_EQ(picker->categoryPicker(), nullptr);
}

TEST_F(PickerTest, PickersOpenWhollyOnTheScreenAtItsEdges) {
  addUserMacros(12);
  const QRect screen = window_.screen()->availableGeometry();
  constexpr int kSlotHeight = 30;
  const QSize mainSize(200, 281);
  struct Case {
    const char* where;
    QPoint anchor;
    QPoint expected;  // where the main picker opens
  };
  const Case cases[] = {
      {"room everywhere: below the slot", screen.topLeft() + QPoint(120, 200), screen.topLeft() + QPoint(120, 200)},
      {"right edge: moved left", QPoint(screen.right() - 60, screen.y() + 100),
       QPoint(screen.right() + 1 - mainSize.width(), screen.y() + 100)},
      {"bottom edge: above the slot", QPoint(screen.x() + 50, screen.bottom() - 40),
       QPoint(screen.x() + 50, screen.bottom() - 40 - kSlotHeight - mainSize.height())},
      {"bottom right corner", QPoint(screen.right() - 10, screen.bottom() - 10),
       QPoint(screen.right() + 1 - mainSize.width(), screen.bottom() - 10 - kSlotHeight - mainSize.height())},
      {"left of the screen: moved right", QPoint(screen.x() - 80, screen.y() + 40),
       QPoint(screen.x(), screen.y() + 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // The left click's own slot asks first: the question too stays on the screen.
    setFunctions({1, 2, 3, 5, 4, 6});
    controller_.openForSlot(0, c.anchor, kSlotHeight);
    SkinnedQuestion* warning = controller_.warning();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(screen.contains(warning->geometry())) << warning->x() << "," << warning->y();
    click(warning, centre(elementRect(layouts_, WarningElement::Cancel)));

    controller_.openForSlot(3, c.anchor, kSlotHeight);
    FunctionPicker* picker = controller_.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->geometry(), QRect(c.expected, mainSize));
    for (int row = kFirstCategoryRow; row <= kLastCategoryRow; ++row) {
      SCOPED_TRACE(row);
      hover(picker, row);
      const CategoryPicker* category = picker->categoryPicker();
      ASSERT_NE(category, nullptr);
      EXPECT_TRUE(screen.contains(category->geometry())) << category->geometry().x() << "," << category->geometry().y();
      // Beside the main picker, never over it: on its right where there is room, else on its left.
      const bool roomOnTheRight = picker->geometry().right() + category->width() <= screen.right();
      EXPECT_EQ(category->x(), roomOnTheRight ? picker->geometry().right() + 1 : picker->x() - category->width());
    }
    controller_.close();
  }
}

// A move from a category row toward its category picker crosses other rows when the picker
// reaches above or below that row: they wait a moment before they take over.
TEST_F(PickerTest, ADiagonalMoveIntoTheCategoryPickerKeepsIt) {
  addUserMacros(12);  // the macros' picker reaches three rows above the main picker
  const auto towardCategory = [&](FunctionPicker* picker, int toRow) {
    // From the middle of row 9 to the right end of row `toRow`, in small steps.
    const QPoint from = rowPoint(picker, 9);
    const QPoint to(picker->pickerWidth() - 2, rowPoint(picker, toRow).y());
    for (int step = 1; step <= 10; ++step) move(picker, from + (to - from) * step / 10);
  };

  open(3);
  FunctionPicker* picker = controller_.picker();
  hover(picker, 9);
  towardCategory(picker, 7);
  ASSERT_NE(picker->categoryPicker(), nullptr);
  EXPECT_EQ(picker->categoryPicker()->pickerRow(), 9) << "a row crossed on the way took over";
  CategoryPicker* macros = picker->categoryPicker();
  hover(macros, 1);
  QTest::qWait(2 * FunctionPicker::kAimMilliseconds);  // lingering over the category's rows
  EXPECT_EQ(picker->categoryPicker(), macros);
  EXPECT_EQ(picker->row(), 9) << "the main picker lights the category's row again";
  // Back onto a row crossed on the way: it counts now.
  move(picker, rowPoint(picker, 7));
  ASSERT_NE(picker->categoryPicker(), nullptr);
  EXPECT_EQ(picker->categoryPicker()->pickerRow(), 7);
  hover(picker, 9);
  macros = picker->categoryPicker();
  click(macros, rowPoint(macros, 1));
  EXPECT_EQ(functions(), (Functions{1, 2, 3, 41, 4, 6}));

  // The pointer stops on a row it crossed: that row takes over after the moment.
  open(3);
  picker = controller_.picker();
  hover(picker, 9);
  towardCategory(picker, 8);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return picker->categoryPicker() && picker->categoryPicker()->pickerRow() == 8; }, 5000));

  // A move that does not head into the category picker (straight down) switches at once.
  hover(picker, 9);
  ASSERT_EQ(picker->categoryPicker()->pickerRow(), 9);
  move(picker, rowPoint(picker, 10));
  EXPECT_EQ(picker->categoryPicker()->pickerRow(), 10);
  move(picker, rowPoint(picker, 2));
  EXPECT_EQ(picker->categoryPicker(), nullptr);
}

// Drawn text: pixels much brighter than the picker's dark rows.
int textColumns(const QImage& image, const QRect& band, int* first, int* last) {
  int count = 0;
  *first = band.right() + 1;
  *last = band.left() - 1;
  for (int x = band.left(); x <= band.right(); ++x)
    for (int y = band.top(); y <= band.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 180 && (c.green() > 180 || c.green() < 60)) {  // white, or the lit row's red
        *first = std::min(*first, x);
        *last = std::max(*last, x);
        ++count;
        break;
      }
    }
  return count;
}

TEST_F(PickerTest, LongMacroNamesAreCutInTheirRowWithTheWholeNameInTheTooltip) {
  const struct {
    Language language;
    std::string name;
    bool cut;
  } cases[] = {
      {Language::Chinese, "一二三四五六七八九十一二三四五六七八九", true},
      {Language::English, "Copy, paste, undo!!", false},  // 19 characters fit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Language language = c.language;
    PickerController controller(&window_,
                                PickerContext{images_, fonts_, layouts_, macros_, settings_, [&] { return language; }});
    macros_.userMacros[0].setNameUtf8("Short");
    macros_.userMacros[1].setNameUtf8(c.name);
    macros_.userMacroCount = 2;
    controller.openForSlot(3, kAnchor);
    FunctionPicker* picker = controller.picker();
    ASSERT_NE(picker, nullptr);
    hover(picker, 9);
    CategoryPicker* category = picker->categoryPicker();
    ASSERT_NE(category, nullptr);
    const QString name = QString::fromStdString(c.name);
    EXPECT_EQ(category->shownText(2) != name, c.cut);
    EXPECT_EQ(category->shownText(2).endsWith(QStringLiteral("…")), c.cut);
    EXPECT_EQ(category->shownText(1), QStringLiteral("Short"));

    const QImage image = category->compose();
    const int h = category->rowHeight();
    int first = 0;
    int last = 0;
    ASSERT_GT(textColumns(image, QRect(0, h + 4, category->pickerWidth(), h - 8), &first, &last), 0);
    EXPECT_GE(first, 10) << "text over the row's left end";
    EXPECT_LT(last, category->pickerWidth() - 10) << "text over the row's right end";

    const QPoint at = rowPoint(category, 2);
    QHelpEvent help(QEvent::ToolTip, at, category->mapToGlobal(at));
    QApplication::sendEvent(category, &help);
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.cut ? name : QString());
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    controller.close();
  }
}

TEST_F(PickerTest, MacroCategoryWithoutMacrosShowsNothing) {
  open(3);
  ASSERT_TRUE(controller_.isOpen());
  hover(controller_.picker(), 9);
  ASSERT_NE(controller_.picker()->categoryPicker(), nullptr);
  EXPECT_FALSE(controller_.picker()->categoryPicker()->isVisible());
}

TEST_F(PickerTest, ReleasesThatChooseNothingLeaveThePickersOpen) {
  addUserMacros(2);
  open(3);
  FunctionPicker* picker = controller_.picker();
  for (int row : {7, 8, 9, 10, 11}) {
    SCOPED_TRACE(row);
    click(picker, rowPoint(picker, row));
    EXPECT_TRUE(controller_.isOpen());
  }
  // The closing line below the category's last row.
  hover(picker, 9);
  CategoryPicker* category = picker->categoryPicker();
  ASSERT_NE(category, nullptr);
  click(category, QPoint(10, category->height() - 1));
  EXPECT_TRUE(controller_.isOpen());
  EXPECT_EQ(functions(), (Functions{1, 2, 3, 5, 4, 6}));
  EXPECT_EQ(assigned_.count(), 0);
}

TEST_F(PickerTest, EscapeCloseAndAHiddenWindowEndThePickerWithoutAChoice) {
  open(3);
  ASSERT_TRUE(controller_.isOpen());
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_FALSE(controller_.isOpen());

  open(3);
  controller_.close();
  EXPECT_FALSE(controller_.isOpen());

  open(3);
  window_.hide();
  EXPECT_FALSE(controller_.isOpen());
  EXPECT_EQ(functions(), (Functions{1, 2, 3, 5, 4, 6}));
  EXPECT_EQ(assigned_.count(), 0);
}

TEST_F(PickerTest, CancellingTheWarningOpensNoPicker) {
  open(0, SkinnedQuestion::kCancel);
  EXPECT_EQ(controller_.warning(), nullptr);
  EXPECT_FALSE(controller_.isOpen());

  // Escape answers cancel as well; a close while the question is open opens nothing either.
  controller_.openForSlot(0, kAnchor);
  ASSERT_NE(controller_.warning(), nullptr);
  QTest::keyClick(controller_.warning(), Qt::Key_Escape);
  EXPECT_FALSE(controller_.isOpen());
  controller_.openForSlot(0, kAnchor);
  controller_.close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(controller_.isOpen());
  EXPECT_EQ(functions(), (Functions{1, 2, 3, 5, 4, 6}));
}

TEST_F(PickerTest, WarningEndsOnlyOnAReleaseOverConfirmOrCancel) {
  controller_.openForSlot(0, kAnchor);
  SkinnedQuestion* warning = controller_.warning();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->pos(), kAnchor);
  QSignalSpy finished(warning, &QDialog::finished);
  click(warning, centre(elementRect(layouts_, WarningElement::Message)));  // the message
  click(warning, QPoint(5, warning->height() / 2));                        // no area
  EXPECT_TRUE(warning->isVisible());
  EXPECT_EQ(finished.count(), 0);

  move(warning, centre(elementRect(layouts_, WarningElement::Cancel)));
  EXPECT_EQ(warning->hover(), SkinnedQuestion::kHoverCancel);
  // Pressed on confirm, released on cancel: the release decides.
  QTest::mousePress(warning, Qt::LeftButton, {}, centre(elementRect(layouts_, WarningElement::Confirm)));
  QTest::mouseRelease(warning, Qt::LeftButton, {}, centre(elementRect(layouts_, WarningElement::Cancel)));
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), SkinnedQuestion::kCancel);
  EXPECT_FALSE(controller_.isOpen());
}

TEST_F(PickerTest, WarningShapeAndOverlappingAreas) {
  layouts_.warningElementRects[elementIndex(WarningElement::Cancel)] = {100, 140, 150,
                                                                        36};  // overlaps confirm (40, 136, 150, 36)
  SkinnedQuestion warning(WarningLook{images_, fonts_, layouts_, Language::English},
                        SkinnedQuestion::leftButtonTexts(layouts_, Language::English, 0), kAnchor, &window_);
  EXPECT_EQ(warning.hoverAt(QPoint(120, 150)), SkinnedQuestion::kHoverConfirm);
  EXPECT_EQ(warning.hoverAt(QPoint(220, 150)), SkinnedQuestion::kHoverCancel);
  EXPECT_EQ(warning.hoverAt(QPoint(5, 5)), SkinnedQuestion::kHoverNone);

  // The outline follows the mask: white pixels are outside.
  const QImage mask(QString::fromUtf8(KOV_RES_DIR "/skins/warning_mask.bmp"));
  ASSERT_FALSE(mask.isNull());
  EXPECT_EQ(warning.size(), mask.size());
  int mismatches = 0;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      const QColor c = mask.pixelColor(x, y);
      const bool outside = c.red() > 100 && c.green() > 100 && c.blue() > 100;
      if (warning.shape().contains(QPoint(x, y)) == outside) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_FALSE(warning.shape().isEmpty());
}

}  // namespace
}  // namespace kov
