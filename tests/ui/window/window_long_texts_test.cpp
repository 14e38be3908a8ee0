// Long texts on the real window, in both languages: a failure line that needs two lines, and a
// macro name of the most characters a name holds, all Chinese. Each stays inside its box: the
// line covers nothing of any page (it stands in the title bar) nor leaves the window, a name never runs under a slot's
// drop-down arrow or past the edge of a list; what is cut short is whole in the tooltip.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "app/status_toast.hpp"
#include "core/settings/language_texts.hpp"
#include "ui/pickers/function_picker.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

QString tipAt(QWidget* widget, QPoint at) {
  QToolTip::hideText();
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Whether two images agree on every pixel of r.
bool samePixels(const QImage& a, const QImage& b, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// The columns of r holding a bright (text) pixel: the first and the last, or -1 for none.
std::pair<int, int> textColumns(const QImage& image, const QRect& r) {
  int first = -1;
  int last = -1;
  for (int x = r.left(); x <= r.right(); ++x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (QColor(image.pixel(x, y)).lightness() > 150) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

void switchTo(WindowRig& rig, Language language) {
  if (language == Language::Chinese) rig.clickElement(MainElement::LanguageChinese);
}

TEST(WindowLongTexts, AFailureLineWrapsInsideThePageStaysUntilClickedAndHoldsTheWholeTextInItsTip) {
  for (const Language language : {Language::English, Language::Chinese}) {
    SCOPED_TRACE(language == Language::English ? "English" : "Chinese");
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    switchTo(rig, language);
    auto* line = rig.window().findChild<StatusToast*>(QStringLiteral("statusToast"));
    ASSERT_NE(line, nullptr);

    // A short confirmation keeps its place right of the tabs.
    rig.clickElement(MainElement::Save);
    ASSERT_TRUE(line->isVisible());
    EXPECT_EQ(line->lines().size(), 1);
    EXPECT_EQ(line->geometry().top(), 64);

    // Every report of an apply fails: the longest line the window says.
    rig.mouse().failSends(kApplyReportCount);
    rig.clickElement(MainElement::Apply);
    rig.settle();
    const QString text = QString::fromStdString(settingsNotSentMessage(language, 0b11111));
    ASSERT_TRUE(line->isVisible());
    EXPECT_TRUE(line->failure());
    EXPECT_EQ(line->text(), text);

    const QRect box = line->geometry();
    EXPECT_TRUE(rig.window().rect().contains(box)) << "outside the window";
    // Nothing of any page under it (headings, slot captions, tabs, the strip) but the model's name.
    const struct {
      Table table;
      int count;
    } tables[] = {{Table::Main, static_cast<int>(kMainElementCount)},
                  {Table::Advanced, static_cast<int>(kAdvancedElementCount)},
                  {Table::Colour, static_cast<int>(kColourElementCount)}};
    for (const auto& t : tables)
      for (int i = 0; i < t.count; ++i) {
        const SkinElement element(t.table, i);
        if (t.table == Table::Main && i == static_cast<int>(MainElement::Model)) continue;
        EXPECT_FALSE(box.intersects(rig.rect(element))) << "over " << element.name();
      }
    for (const Page page : {Page::MacrosAndSpeed, Page::Lighting, Page::ButtonsAndDpi}) {
      rig.showPage(page);
      for (QWidget* child : rig.window().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != line && child->isVisible()) {
          EXPECT_FALSE(box.intersects(child->geometry())) << "over " << child->objectName().toStdString();
        }
      }
    }
    ASSERT_GE(line->lines().size(), 1);
    EXPECT_LE(line->lines().size(), 2);
    if (language == Language::English) {
      EXPECT_EQ(line->lines().size(), 2) << "wider than the page: wrapped";
    }
    const QFontMetrics metrics(line->font());
    for (const QString& drawn : line->lines())
      EXPECT_LT(metrics.horizontalAdvance(drawn), box.width() - 8) << drawn.toStdString();
    EXPECT_GE(2 * metrics.height(), box.height() - 16) << "lines and box disagree";

    // The window as it shows: the tabs untouched, the line where it says it is.
    const QImage shot = rig.window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage page = rig.compose().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), page.size());
    for (const MainElement tab : {MainElement::TabMain, MainElement::TabAdvanced, MainElement::TabColour})
      EXPECT_TRUE(samePixels(shot, page, rig.rect(tab))) << "something drawn over a tab";
    EXPECT_FALSE(samePixels(shot, page, box)) << "the line is not shown";

    EXPECT_EQ(tipAt(line, line->rect().center()), text);
    // A screen reader is given the whole text, as an alert.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), text);
    EXPECT_EQ(spoken->role(), QAccessible::AlertMessage);

    // A failure outlasts a confirmation; a click puts it away, and nothing under it acts.
    QTest::qWait(StatusToast::kShownMilliseconds + 500);
    EXPECT_TRUE(line->isVisible());
    const std::size_t reports = rig.reportCount();
    QTest::mouseClick(rig.window().windowHandle(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(rig.reportCount(), reports);
    EXPECT_EQ(rig.peer().pointerState().currentPage, Page::ButtonsAndDpi);

    if (language == Language::English) {  // left alone, it goes by itself
      rig.mouse().failSends(kApplyReportCount);
      rig.clickElement(MainElement::Apply);
      rig.settle();
      ASSERT_TRUE(line->isVisible());
      EXPECT_TRUE(QTest::qWaitFor([&] { return !line->isVisible(); }, StatusToast::kFailureShownMilliseconds + 3000));
    }
  }
}

TEST(WindowLongTexts, LinesBreakAtWordsOrAnywhereInChineseAndTheLastIsCutWhenTheTextGoesOn) {
  const SkinFonts fonts;
  const struct {
    Language language;
    QString text;
    int width;          // in characters of the face
    QStringList lines;  // a cut last line: how it starts, before the "…"
    bool cut;
  } cases[] = {
      {Language::English, QStringLiteral("one two three"), 20, {QStringLiteral("one two three")}, false},
      {Language::English,
       QStringLiteral("one two three four"),
       10,
       {QStringLiteral("one two"), QStringLiteral("three four")},
       false},
      {Language::English,
       QStringLiteral("one two three four five six"),
       10,
       {QStringLiteral("one two"), QStringLiteral("three")},
       true},
      {Language::English,
       QStringLiteral("first\nsecond"),
       20,
       {QStringLiteral("first"), QStringLiteral("second")},
       false},
      {Language::Chinese,
       QStringLiteral("一二三四五六七八"),
       4,
       {QStringLiteral("一二三四"), QStringLiteral("五六七八")},
       false},
      {Language::Chinese,
       QStringLiteral("一二三四五六七八九"),
       4,
       {QStringLiteral("一二三四"), QStringLiteral("五六")},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QFont font = fonts.font(c.language, 10);
    const QFontMetrics metrics(font);
    const int width = c.width * metrics.horizontalAdvance(c.language == Language::English ? QStringLiteral("m")
                                                                                          : QStringLiteral("一"));
    QStringList lines = wrapToLines(c.text, font, width, 2);
    const std::string seen = lines.join(QLatin1Char('|')).toStdString();
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << seen;
    ASSERT_EQ(lines.size(), c.lines.size()) << seen;
    EXPECT_EQ(lines.last().endsWith(QStringLiteral("…")), c.cut) << seen;
    if (c.cut) {
      EXPECT_TRUE(lines.last().startsWith(c.lines.last())) << seen;
      lines.last() = c.lines.last();
    }
    EXPECT_EQ(lines, c.lines) << seen;
  }
}

TEST(WindowLongTexts, ALongMacroNameStaysInItsSlotAndInTheMacroListWithTheWholeNameInTheTip) {
  const struct {
    Language language;
    QString name;  // as long as a name gets
    bool cut;
  } cases[] = {
      {Language::Chinese, QStringLiteral("一键复制粘贴然后保存文件并关闭当前窗口"), true},
      {Language::English, QStringLiteral("Copy, paste, save!!"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ASSERT_EQ(c.name.size(), 19);
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    switchTo(rig, c.language);

    // Typed into the name box (through the input method, as Chinese arrives) and added.
    rig.showPage(Page::MacrosAndSpeed);
    auto* nameBox = rig.window().findChild<QLineEdit*>(QStringLiteral("nameBox"));
    auto* list = rig.window().findChild<QListWidget*>(QStringLiteral("macroList"));
    ASSERT_TRUE(nameBox && list);
    QTest::mouseClick(nameBox, Qt::LeftButton);
    QTest::keyClick(nameBox, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent typed;
    typed.setCommitString(c.name);
    QApplication::sendEvent(nameBox, &typed);
    rig.clickElement(AdvancedElement::AddMacro);
    const int added = list->count() - 1;
    ASSERT_EQ(list->item(added)->text(), c.name);
    const int macroCount = list->count();

    // In the list, with another line selected: the name ends inside the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    list->scrollToItem(list->item(added));
    const QRect lineRect = list->visualItemRect(list->item(added)).intersected(list->viewport()->rect());
    const QImage shown = list->viewport()->grab().toImage();
    const auto [first, last] = textColumns(shown, lineRect);
    ASSERT_GE(first, 0) << "no name drawn";
    EXPECT_LT(last, list->viewport()->width() - 2) << "the name runs off the list";
    EXPECT_LE(list->visualItemRect(list->item(added)).width(), list->viewport()->width())
        << "a line wider than the list";
    EXPECT_EQ(tipAt(list->viewport(), lineRect.center()), c.cut ? c.name : QString());

    // On the right button's slot, chosen through the pickers.
    rig.showPage(Page::ButtonsAndDpi);
    const MainElement slot = slotElement(1);
    rig.move(WindowRig::emptySkin());
    const QImage before = rig.compose();
    rig.clickElement(slot);
    auto* picker = rig.window().findChild<FunctionPicker*>();
    ASSERT_TRUE(picker && picker->isVisible());
    const auto moveTo = [](QWidget* w, QPoint p) {
      QMouseEvent event(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &event);
    };
    moveTo(picker, QPoint(picker->pickerWidth() / 2, 8 * picker->rowHeight() + picker->rowHeight() / 2));  // row 9
    CategoryPicker* macros = picker->categoryPicker();
    ASSERT_TRUE(macros && macros->isVisible());
    EXPECT_TRUE(macros->screen()->availableGeometry().contains(macros->geometry()));
    const QPoint row(macros->pickerWidth() / 2, (macroCount - 1) * macros->rowHeight() + macros->rowHeight() / 2);
    moveTo(macros, row);
    QTest::mouseClick(macros, Qt::LeftButton, {}, row);
    ASSERT_EQ(rig.model().settings.buttonFunction[1].load(), 40 + macroCount);

    rig.move(WindowRig::emptySkin());
    const QImage after = rig.compose();
    const QRect r = rig.rect(slot);
    const ElementRect room = slotLabelRoom(elementRect(rig.model().layouts, slot));
    // The arrow, the slot's end and the number beside it are as the skin draws them.
    const QRect beyond(room.x + room.width, r.y(), r.right() + 40 - (room.x + room.width), r.height());
    EXPECT_TRUE(samePixels(before, after, beyond)) << "the name runs under the drop-down arrow or the number";
    EXPECT_FALSE(samePixels(before, after, QRect(room.x, room.y, room.width, room.height))) << "no name drawn";
    EXPECT_EQ(tipAt(&rig.window(), r.center()), c.cut ? c.name : QString());
  }
}

}  // namespace
}  // namespace kov::wintest
