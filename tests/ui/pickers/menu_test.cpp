// The program's menus in the skin's look: their items and ids in both languages, what a chosen
// item delivers, the item sizes the menu lays out, and the pixels of a selected item.

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include "core/settings/language_texts.hpp"
#include "ui/menu/program_menus.hpp"
#include "ui/menu/step_menu_table.hpp"

namespace kov {
namespace {

// Every command of a menu as "path/to/item|id", depth first.
void flatten(const QMenu* menu, const QString& prefix, QStringList& out, QList<QAction*>* leaves = nullptr) {
  // Walks the menu depth first. A submenu adds its text and "/" to the prefix, a separator is
  // skipped, and each leaf adds "prefix+text|id". The optional leaves list gets the actions in
  // that same order, which the id pairing test relies on.
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      flatten(action->menu(), prefix + action->text() + "/", out, leaves);
    } else if (!action->isSeparator()) {
      // The id is the action's data read as an int. An action without data would read as 0.
      out << prefix + action->text() + "|" + QString::number(action->data().toInt());
      if (leaves) leaves->append(action);
    }
  }
}

QStringList flattened(const QMenu& menu) {
  QStringList out;
  flatten(&menu, {}, out);
  return out;
}

TEST(KovMenuTest, StepListMenuHoldsEveryRowWithItsExactTextAndId) {
  // Texts are compared exactly, trailing spaces included: the English "Down " rows keep a space
  // the others lack.
  const QStringList english{"Add Forward/Left Button/Down |32802",
                            "Add Forward/Left Button/Up|32803",
                            "Add Forward/Right Button/Down|32804",
                            "Add Forward/Right Button/Up|32805",
                            "Add Forward/Mid Button/Down|32806",
                            "Add Forward/Mid Button/Up|32807",
                            "Add Backward/Left Button/Down |32809",
                            "Add Backward/Left Button/Up|32810",
                            "Add Backward/Right Button/Down|32811",
                            "Add Backward/Right Button/Up|32812",
                            "Add Backward/Mid Button/Down|32813",
                            "Add Backward/Mid Button/Up|32814",
                            "Modify Delay|32780",
                            "Delete|32781"};
  // The Chinese menu has its own ids and its own padding of spaces, so each language's rows are
  // listed separately.
  const QStringList chinese{"项前插入    /左键    /向下    |32817",
                            "项前插入    /左键    /向上|32818",
                            "项前插入    /右键/向下    |32820",
                            "项前插入    /右键/向上|32821",
                            "项前插入    /中键/向下    |32823",
                            "项前插入    /中键/向上|32824",
                            "项后插入/左键   /向下  |32829",
                            "项后插入/左键   /向上|32830",
                            "项后插入/右键   /向下   |32831",
                            "项后插入/右键   /向上|32832",
                            "项后插入/中键   /向下   |32833",
                            "项后插入/中键   /向上|32834",
                            "修改延迟|32835",
                            "删除|32836"};
  const auto en = makeStepListMenu(Language::English);
  const auto cn = makeStepListMenu(Language::Chinese);
  EXPECT_EQ(flattened(*en), english);
  EXPECT_EQ(flattened(*cn), chinese);
  // Two insert submenus of three button submenus each, then the two commands.
  ASSERT_EQ(en->actions().size(), 4);
  // The first top entry, "Add Forward", holds the three button submenus.
  EXPECT_EQ(en->actions().at(0)->menu()->actions().size(), 3);
}

// Leaves of the two languages are paired by their depth-first index, so both menus must keep the
// same row order for the pairing to mean anything.
TEST(KovMenuTest, BothIdsOfARowMeanTheSameCommandAndReachTheTopMenu) {
  const auto en = makeStepListMenu(Language::English);
  const auto cn = makeStepListMenu(Language::Chinese);
  QStringList ignored;
  QList<QAction*> enItems;
  QList<QAction*> cnItems;
  flatten(en.get(), {}, ignored, &enItems);
  flatten(cn.get(), {}, ignored, &cnItems);
  ASSERT_EQ(enItems.size(), cnItems.size());
  for (qsizetype i = 0; i < enItems.size(); ++i) {
    // stepMenuCommand decodes an id of either language. A row's English and Chinese ids must
    // decode to the same command.
    const auto a = stepMenuCommand(enItems[i]->data().toInt());
    const auto b = stepMenuCommand(cnItems[i]->data().toInt());
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a, b) << enItems[i]->text().toStdString();
  }
  // 32829 is the Chinese "Add Backward/Left/Down", so the backward entries insert after the step.
  // 32807, the English "Add Forward/Mid/Up", inserts before it.
  EXPECT_EQ(stepMenuCommand(32829), (StepMenuCommand{StepMenuAction::InsertAfter, kKeyMouseLeft, kStepDown}));
  EXPECT_EQ(stepMenuCommand(32807), (StepMenuCommand{StepMenuAction::InsertBefore, kKeyMouseMiddle, kStepUp}));
  // 32808 falls between the English forward and backward ids and belongs to no row, so it decodes
  // to nothing.
  EXPECT_FALSE(stepMenuCommand(32808).has_value());

  // A command two submenus deep arrives at the top menu with its id.
  QSignalSpy commands(cn.get(), &SkinnedMenu::command);
  // Leaf 8 in depth-first order is "Add Backward/Right/Down", id 32831. Its trigger must surface
  // on the top menu's command signal even though it sits two submenus deep.
  cnItems[8]->trigger();
  ASSERT_EQ(commands.count(), 1);
  EXPECT_EQ(commands.at(0).at(0).toInt(), 32831);
}

TEST(KovMenuTest, TrayMenusOfBothLanguages) {
  const auto en = makeTrayMenu(Language::English);
  const auto cn = makeTrayMenu(Language::Chinese);
  EXPECT_EQ(flattened(*en), (QStringList{"Show Window|32801", "Exit Driver|32800"}));
  // The Chinese "show" text keeps its trailing spaces, as in the step menu.
  EXPECT_EQ(flattened(*cn), (QStringList{"显示窗口   |32837", "关闭驱动|32838"}));
  EXPECT_EQ(en->title(), "Menu_Tray");
  EXPECT_EQ(cn->title(), "托盘菜单");
  QSignalSpy commands(cn.get(), &SkinnedMenu::command);
  cn->actions().at(1)->trigger();
  ASSERT_EQ(commands.count(), 1);
  // The second tray item, id 32838 in Chinese, must count as the exit command.
  EXPECT_TRUE(isExitToolCommand(commands.at(0).at(0).toInt()));
}

TEST(KovMenuTest, ItemsMeasureEightPixelsACharacterByTwentyAndSeparatorsOne) {
  // 8 pixels per character: "Delete" is 6 characters, so 48 wide. The Chinese text is 4 characters
  // plus 3 spaces, giving 7 × 8 = 56, so a Chinese character counts as one. Rows are 20 high and
  // separators 0 by 1.
  EXPECT_EQ(SkinnedMenu::measureItem("Delete", false), QSize(48, 20));
  EXPECT_EQ(SkinnedMenu::measureItem("显示窗口   ", false), QSize(56, 20));
  EXPECT_EQ(SkinnedMenu::measureItem({}, true), QSize(0, 1));

  // The menu lays its items out at those heights, all as wide as the widest measure plus the
  // room for a check mark.
  for (const Language language : {Language::Chinese, Language::English}) {
    auto menu = makeStepListMenu(language);
    menu->insertSeparator(menu->actions().last());  // a trailing one would be collapsed
    // The menu is popped up so its items are laid out before actionGeometry is read.
    menu->popup(QPoint(10, 10));
    int widest = 0;
    for (QAction* a : menu->actions()) widest = std::max(widest, SkinnedMenu::measureItem(a->text(), false).width());
    for (QAction* a : menu->actions()) {
      SCOPED_TRACE(a->text().toStdString());
      const QRect r = menu->actionGeometry(a);
      EXPECT_EQ(r.height(), a->isSeparator() ? 1 : 20);
      // Every row has the same width, separators included, whatever its own text measures.
      EXPECT_EQ(r.width(), widest + SkinnedMenu::kCheckMarkRoom);
    }
    menu->hide();
  }
}

TEST(KovMenuTest, SelectedItemIsABlueToCyanGradientInTruncatedSteps) {
  auto menu = makeTrayMenu(Language::English);
  // Rows are now Show Window, Exit Driver, the separator and the extra command, at indices 0 to 3.
  menu->addSeparator();
  QAction* extra = menu->addCommand("Add Forward", 1);
  menu->popup(QPoint(10, 10));
  QAction* selected = menu->actions().at(0);
  menu->setActiveAction(selected);
  const QImage image = menu->grab().toImage();
  const QRect item = menu->actionGeometry(selected);
  ASSERT_EQ(item.height(), 20);
  const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
  const int x = item.left() + 3;

  EXPECT_EQ(at(x, item.top()), QColor(0, 0, 0));  // the outline
  // 18 inner lines: green rises by 255 / 18 = 14 (truncated) per line, ending at 17 × 14.
  EXPECT_EQ(at(x, item.top() + 1), QColor(0, 0, 255));
  EXPECT_EQ(at(x, item.top() + 2), QColor(0, 14, 255));
  EXPECT_EQ(at(x, item.bottom() - 1), QColor(0, 238, 255));
  // The row's last line is the outline again, so the 18 inner lines lie between top+1 and
  // bottom-1.
  EXPECT_EQ(at(x, item.bottom()), QColor(0, 0, 0));

  const QRect other = menu->actionGeometry(menu->actions().at(1));
  // Unselected rows keep the plain background, both the tray command and the added one.
  EXPECT_EQ(at(other.left() + 3, other.center().y()), kMenuItemBackground);
  const QRect submenuLike = menu->actionGeometry(extra);
  EXPECT_EQ(at(submenuLike.left() + 3, submenuLike.center().y()), kMenuItemBackground);

  // A separator is one line from 25 pixels in; at one pixel high its bottom edge is the line.
  const QRect separator = menu->actionGeometry(menu->actions().at(2));
  ASSERT_EQ(separator.height(), 1);
  // The pixel just before kMenuSeparatorIndent is background. From the indent to the right edge
  // the one line takes the bottom-right separator colour.
  EXPECT_EQ(at(separator.left() + kMenuSeparatorIndent - 1, separator.top()), kMenuItemBackground);
  EXPECT_EQ(at(separator.left() + kMenuSeparatorIndent, separator.top()), kMenuSeparatorBottomRight);
  EXPECT_EQ(at(separator.right(), separator.top()), kMenuSeparatorBottomRight);
  menu->hide();
}

// An active entry that opens a submenu gets the same blue-to-cyan gradient as a command, and the
// row after it stays plain.
TEST(KovMenuTest, SubmenuEntriesAreDrawnLikeCommands) {
  auto menu = makeStepListMenu(Language::English);
  menu->popup(QPoint(10, 10));
  QAction* submenuEntry = menu->actions().at(0);  // "Add Forward"
  menu->setActiveAction(submenuEntry);
  const QImage image = menu->grab().toImage();
  const QRect r = menu->actionGeometry(submenuEntry);
  EXPECT_EQ(image.pixelColor(r.left() + 3, r.top() + 1), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(r.left() + 3, r.bottom() - 1), QColor(0, 238, 255));
  const QRect next = menu->actionGeometry(menu->actions().at(1));
  EXPECT_EQ(image.pixelColor(next.left() + 3, next.center().y()), kMenuItemBackground);
  menu->hide();
}

}  // namespace
}  // namespace kov
