// The Applications control and its list of profiles linked to applications, on the real window:
// opened by a click and by the keyboard, links added (typed, and picked from the open
// applications), given a profile and removed, each change in config.ini's [AppProfiles] with the
// five profiles untouched; the notifications choice kept across a restart; and the control off,
// saying why, where no backend sees the application in front.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_following.hpp"
#include "app/status_toast.hpp"
#include "core/settings/app_links.hpp"
#include "core/settings/language_texts.hpp"
#include "ui/pickers/app_list_popup.hpp"
#include "ui/window/skin_fonts.hpp"
#include "stand_in_focus.hpp"
#include "window_rig.hpp"

namespace kov::wintest {
namespace {

using Kind = AppListPopup::RowKind;

// A desktop backend that sees two applications with windows open.
std::unique_ptr<test::StandInFocus> standInWatcher(FocusState state = FocusState::Ready,
                                                   std::vector<std::string> hint = {}) {
  // The state defaults to Ready, so the list opens; other states let tests see the refusals.
  // shownAs is the name the list's first note row reports ("seen through X11"). open supplies the
  // two entries of the Pick stage.
  auto watcher = std::make_unique<test::StandInFocus>();
  watcher->state = state;
  watcher->shownAs = "X11";
  watcher->hintLines = std::move(hint);
  watcher->open = {{"org.gnome.Nautilus", "Files"}, {"steam", "Steam"}};
  return watcher;
}

// Counts calls so a test can tell whether a desktop note went out without one appearing on screen.
class CountingNotifier : public DesktopNotifier {
 public:
  explicit CountingNotifier(int& count) : count_(count) {}
  void notify(std::string_view, std::string_view) override { ++count_; }

 private:
  // Holds a reference to the caller's counter, so that int must outlive the notifier.
  int& count_;
};

std::unique_ptr<AppFollowing> linkProfiles(WindowRig& rig, std::unique_ptr<FocusWatcher> watcher,
                                          std::unique_ptr<DesktopNotifier> notifier = nullptr) {
  // Builds the application-following layer over the rig's model, window and device. When no
  // notifier is given, a NoDesktopNotifier is used. It is started before it is returned, so tests
  // get it already running.
  auto profiles = std::make_unique<AppFollowing>(rig.model(), rig.window(), rig.device(), std::move(watcher),
                                                notifier ? std::move(notifier) : std::make_unique<NoDesktopNotifier>());
  profiles->start();
  return profiles;
}

// Every key of Config1..Config5 and [Init], as the file holds them.
std::map<std::string, std::string> profileSections(WindowRig& rig) {
  // Keys are "Section/key". Comparing a snapshot from before a test with one from after shows
  // whether [Init] and the five profiles kept every key and value.
  std::map<std::string, std::string> all;
  const IniDocument doc = rig.model().ini.read(rig.configFile());
  for (const std::string section : {"Init", "Config1", "Config2", "Config3", "Config4", "Config5"})
    for (const auto& [key, value] : doc.entries(section)) all[section + "/" + std::string(key)] = std::string(value);
  return all;
}

std::map<std::string, std::string> linksInFile(WindowRig& rig) {
  std::map<std::string, std::string> links;
  const IniDocument doc = rig.model().ini.read(rig.configFile());
  for (const auto& [key, value] : doc.entries(kAppProfilesSection)) links[std::string(key)] = std::string(value);
  return links;
}

// Returns the first row of that kind. An empty appId or a profile of 0 means any. When nothing
// matches, it records a non-fatal failure and returns -1.
int rowOf(AppListPopup* list, Kind kind, const std::string& appId = {}, int profile = 0) {
  const auto& rows = list->rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (rows[i].kind == kind && (appId.empty() || rows[i].appId == appId) &&
        (profile == 0 || rows[i].profile == profile))
      return i;
  ADD_FAILURE() << "no such row";
  return -1;
}

// Clicks the centre of rowRect, which is where the row is drawn, so a scrolled row is still hit.
void clickRow(AppListPopup* list, int row) { QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(row).center()); }

// Moves the keyboard down the list to `row`, as many presses as it takes.
void arrowTo(AppListPopup* list, int row) {
  // Capped at 30 presses, so a row the keyboard never reaches ends the loop and the assertion then
  // fails.
  for (int presses = 0; presses < 30 && list->current() != row; ++presses) QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(list->current(), row);
}

QString toastText(WindowRig& rig) {
  // Looks the toast up by object name. It gives an empty string when there is no toast, so the
  // expectation fails on the text instead of crashing.
  auto* toast = rig.window().findChild<StatusToast*>(QStringLiteral("statusToast"));
  return toast ? toast->text() : QString();
}

// gimp is linked to profile 4 before following starts, and the profile snapshot is taken before
// any change.
TEST(WindowAppList, ByClicksALinkIsTypedOrPickedGivenAProfileAndRemovedInTheFileAlone) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  ASSERT_TRUE(writeAppProfile(rig.model().ini, rig.configFile(), "gimp", 4));
  const auto profilesBefore = profileSections(rig);
  auto profiles = linkProfiles(rig, standInWatcher());

  rig.clickElement(MainElement::Applications);
  AppListPopup* list = rig.peer().appListPopup();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  // The first row is the note that names the backend's shownAs.
  EXPECT_EQ(list->rows().front().text, QStringLiteral("Application in front seen through X11"));
  EXPECT_EQ(list->rows().at(rowOf(list, Kind::Link, "gimp")).text, QStringLiteral("gimp  →  Profile 4"));

  // Typed: the id goes through the box, then profile 3.
  clickRow(list, rowOf(list, Kind::Add));
  ASSERT_EQ(list->stage(), AppListPopup::Stage::Pick);
  EXPECT_EQ(list->rows().at(rowOf(list, Kind::Open, "org.gnome.Nautilus")).text,
            QStringLiteral("Files (org.gnome.Nautilus)"));
  clickRow(list, rowOf(list, Kind::Type));
  ASSERT_NE(list->typingBox(), nullptr);
  EXPECT_FALSE(list->typingBox()->accessibleName().isEmpty());
  // An id with '=' and a space is refused: the stage stays Pick and the reason takes the first
  // row.
  QTest::keyClicks(list->typingBox(), QStringLiteral("not=an id"));
  QTest::keyClick(list->typingBox(), Qt::Key_Return);
  EXPECT_EQ(list->stage(), AppListPopup::Stage::Pick);  // refused, and said
  EXPECT_EQ(list->rows().front().text, QStringLiteral("Not an application id: not=an id"));
  // The box keeps the refused text, so it is cleared before the valid id is typed.
  list->typingBox()->clear();
  QTest::keyClicks(list->typingBox(), QStringLiteral("my.Game"));
  QTest::keyClick(list->typingBox(), Qt::Key_Return);
  ASSERT_EQ(list->stage(), AppListPopup::Stage::Profile);
  clickRow(list, rowOf(list, Kind::Profile, "my.Game", 3));
  EXPECT_EQ(list->stage(), AppListPopup::Stage::Links);

  // Picked from the applications with a window open.
  clickRow(list, rowOf(list, Kind::Add));
  clickRow(list, rowOf(list, Kind::Open, "steam"));
  clickRow(list, rowOf(list, Kind::Profile, "steam", 1));

  // Another profile for a link, then one removed with its ×.
  clickRow(list, rowOf(list, Kind::Link, "steam"));
  clickRow(list, rowOf(list, Kind::Profile, "steam", 5));
  const int gimp = rowOf(list, Kind::Link, "gimp");
  // The click lands on the row's remove mark, not on the row, so the link is removed rather than
  // opened.
  QTest::mouseClick(list, Qt::LeftButton, {}, list->removeMark(gimp).center());

  // gimp is gone, my.Game keeps 3, and steam holds its latest choice, 5, not 1.
  EXPECT_EQ(linksInFile(rig), (std::map<std::string, std::string>{{"my.Game", "3"}, {"steam", "5"}}));
  EXPECT_EQ(profileSections(rig), profilesBefore);
  // Parsed back through readAppProfiles as well, so a duplicate steam entry would show up as a
  // third link.
  const auto links = readAppProfiles(rig.model().ini.read(rig.configFile())).links;
  EXPECT_EQ(links.size(), 2u);

  QTest::keyClick(list, Qt::Key_Escape);
  // The list closes asynchronously; QTRY polls for up to 2000 ms.
  QTRY_VERIFY_WITH_TIMEOUT(rig.peer().appListPopup() == nullptr, 2000);
}

TEST(WindowAppList, TheKeyboardOpensTheListMovesActsRemovesAndGoesBack) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  ASSERT_TRUE(writeAppProfile(rig.model().ini, rig.configFile(), "steam", 2));
  const auto profilesBefore = profileSections(rig);
  auto profiles = linkProfiles(rig, standInWatcher());

  // Ctrl+L reaches the window's shortcut only once the window is active.
  rig.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.window()));
  QTest::keyClick(&rig.window(), Qt::Key_L, Qt::ControlModifier);
  AppListPopup* list = rig.peer().appListPopup();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->accessibleName(), QStringLiteral("Profiles by application"));

  // The keyboard starts on the first row that acts: the notifications choice.
  ASSERT_EQ(list->current(), rowOf(list, Kind::Notes));
  EXPECT_EQ(list->accessibleDescription(), QStringLiteral("Desktop notifications: on"));
  // Return toggles the choice from on to off, and the change is written to KovGlide/Notifications
  // as "0".
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(list->rows().at(rowOf(list, Kind::Notes)).text, QStringLiteral("Desktop notifications: off"));
  EXPECT_EQ(rig.configValue("KovGlide", "Notifications"), "0");

  // Tab walks the rows that act and wraps; Shift+Tab walks back.
  QTest::keyClick(list, Qt::Key_Tab);
  EXPECT_EQ(list->current(), rowOf(list, Kind::Link, "steam"));
  QTest::keyClick(list, Qt::Key_Tab);
  EXPECT_EQ(list->current(), rowOf(list, Kind::Add));
  QTest::keyClick(list, Qt::Key_Tab);
  EXPECT_EQ(list->current(), rowOf(list, Kind::Notes));
  QTest::keyClick(list, Qt::Key_Backtab);
  EXPECT_EQ(list->current(), rowOf(list, Kind::Add));

  // Add by keyboard: the open applications, Escape back, then again and a profile by arrows.
  QTest::keyClick(list, Qt::Key_Enter);
  ASSERT_EQ(list->stage(), AppListPopup::Stage::Pick);
  // Escape in the Pick stage goes back one stage without closing the list.
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(list->stage(), AppListPopup::Stage::Links);
  EXPECT_NE(rig.peer().appListPopup(), nullptr);
  arrowTo(list, rowOf(list, Kind::Add));
  QTest::keyClick(list, Qt::Key_Return);
  arrowTo(list, rowOf(list, Kind::Open, "org.gnome.Nautilus"));
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_EQ(list->stage(), AppListPopup::Stage::Profile);
  arrowTo(list, rowOf(list, Kind::Profile, "org.gnome.Nautilus", 3));
  QTest::keyClick(list, Qt::Key_Return);
  // After a profile is chosen, the keyboard rests on the new link.
  EXPECT_EQ(list->current(), rowOf(list, Kind::Link, "org.gnome.Nautilus"));

  // Delete removes the link the keyboard is on.
  arrowTo(list, rowOf(list, Kind::Link, "steam"));
  // Only the link under the keyboard goes; the Nautilus link just added stays.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(linksInFile(rig), (std::map<std::string, std::string>{{"org.gnome.Nautilus", "3"}}));
  EXPECT_EQ(profileSections(rig), profilesBefore);

  QTest::keyClick(list, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(rig.peer().appListPopup() == nullptr, 2000);
}

// The control belongs to the strip shared by every page: lit under the pointer and opening the
// list on each of them.
TEST(WindowAppList, TheControlLightsAndOpensTheListOnEveryPage) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  auto profiles = linkProfiles(rig, standInWatcher());
  // One page of each kind, since the control must behave the same on all of them.
  for (const Page page : {Page::ButtonsAndDpi, Page::MacrosAndSpeed, Page::Lighting}) {
    SCOPED_TRACE(static_cast<int>(page));
    rig.showPage(page);
    // The pointer is parked on empty skin so that the "before" image shows the control at rest.
    rig.move(WindowRig::emptySkin());
    const QRect control = rig.rect(MainElement::Applications);
    const QImage before = rig.compose().copy(control);
    rig.move(control.center());
    EXPECT_NE(rig.compose().copy(control), before) << "not lit under the pointer";
    rig.click(control.center());
    AppListPopup* list = rig.peer().appListPopup();
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(rig.peer().appListPopup() == nullptr, 2000);
  }
}

// Past the twelve rows the images hold, the list scrolls to the row the keyboard is on, and that
// row takes a click where it is drawn.
TEST(WindowAppList, ALongListScrollsToTheRowTheKeyboardIsOn) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  // Fourteen links plus the note, Notes and Add rows make more than twelve rows.
  for (int i = 1; i <= 14; ++i)
    ASSERT_TRUE(writeAppProfile(rig.model().ini, rig.configFile(), "app" + std::to_string(i), 2));
  auto profiles = linkProfiles(rig, standInWatcher());
  rig.clickElement(MainElement::Applications);
  AppListPopup* list = rig.peer().appListPopup();
  ASSERT_NE(list, nullptr);
  // However many rows there are, the list stays at the height of twelve rows.
  EXPECT_EQ(list->height(), 12 * list->rowHeight() + 1);
  // Add lies below the twelve rows shown, so reaching it must move firstShown past 0.
  QTest::keyClick(list, Qt::Key_Up);  // from the first row that acts round to the last: Add
  ASSERT_EQ(list->current(), rowOf(list, Kind::Add));
  EXPECT_GT(list->firstShown(), 0);
  ASSERT_FALSE(list->rowRect(list->current()).isEmpty());
  clickRow(list, list->current());
  EXPECT_EQ(list->stage(), AppListPopup::Stage::Pick);
  // The first Escape goes from Pick back to Links, and the second closes the list.
  QTest::keyClick(list, Qt::Key_Escape);
  QTest::keyClick(list, Qt::Key_Escape);
}

TEST(WindowAppList, WithoutABackendTheControlIsOffAndSaysWhyInBothLanguages) {
  struct Case {
    const char* name;
    bool withProfiles;  // AppFollowing over a backend that sees nothing, or none made at all
  };
  // One case has an AppFollowing whose backend sees nothing, the other has no AppFollowing at all;
  // both must leave the control off.
  for (const Case c : {Case{"no backend", true}, Case{"no profiles", false}}) {
    SCOPED_TRACE(c.name);
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    std::unique_ptr<AppFollowing> profiles;
    if (c.withProfiles) profiles = linkProfiles(rig, std::make_unique<NoFocusWatcher>());
    const QImage before = rig.compose();
    rig.move(rig.centre(MainElement::Applications));
    // The whole composed image must be unchanged while the pointer hovers over the control.
    EXPECT_EQ(rig.compose(), before) << "an off control does not light up";
    rig.clickElement(MainElement::Applications);
    EXPECT_EQ(rig.peer().appListPopup(), nullptr);
    EXPECT_EQ(toastText(rig), toQString(resources(Language::English).appList.noBackend));
    // Its tooltip says the same.
    QHelpEvent help(QEvent::ToolTip, rig.centre(MainElement::Applications),
                    rig.window().mapToGlobal(rig.centre(MainElement::Applications)));
    // A ToolTip help event is sent straight to the window, and the text it shows is read back from
    // QToolTip.
    QApplication::sendEvent(&rig.window(), &help);
    EXPECT_EQ(QToolTip::text(), toQString(resources(Language::English).appList.noBackend));
    QToolTip::hideText();

    // settle lets the language change take effect before the runtime value is checked.
    rig.clickElement(languageButton(Language::Chinese));
    rig.settle();
    ASSERT_EQ(rig.model().runtime.language.load(), Language::Chinese);
    // Neither the shortcut nor a click may open the list, and the toast must now show the Chinese
    // text.
    QTest::keyClick(&rig.window(), Qt::Key_L, Qt::ControlModifier);
    rig.clickElement(MainElement::Applications);
    EXPECT_EQ(rig.peer().appListPopup(), nullptr);
    EXPECT_EQ(toastText(rig), toQString(resources(Language::Chinese).appList.noBackend));
  }
}

TEST(WindowAppList, ABackendThatSeesNothingSaysWhyInItsOwnWords) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  // An Unavailable backend with a hint line has that line used as the toast and the tooltip in
  // place of the stock text.
  auto profiles = linkProfiles(rig, standInWatcher(FocusState::Unavailable, {"The compositor keeps it to itself"}));
  rig.clickElement(MainElement::Applications);
  EXPECT_EQ(rig.peer().appListPopup(), nullptr);
  EXPECT_EQ(toastText(rig), QStringLiteral("The compositor keeps it to itself"));
  QHelpEvent help(QEvent::ToolTip, rig.centre(MainElement::Applications),
                  rig.window().mapToGlobal(rig.centre(MainElement::Applications)));
  QApplication::sendEvent(&rig.window(), &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("The compositor keeps it to itself"));
  QToolTip::hideText();
}

TEST(WindowAppList, ABackendThatNeedsTurningOnSaysHowInTheList) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  // A NeedsEnabling backend still lets the list open, with the hint lines as its first rows and
  // the Notes row after them.
  auto profiles = linkProfiles(rig, standInWatcher(FocusState::NeedsEnabling, {"Turn the helper on", "helper --on"}));
  rig.clickElement(MainElement::Applications);
  AppListPopup* list = rig.peer().appListPopup();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rows().at(0).text, QStringLiteral("Turn the helper on"));
  EXPECT_EQ(list->rows().at(1).text, QStringLiteral("helper --on"));
  EXPECT_EQ(list->rows().at(2).kind, Kind::Notes);
  QTest::keyClick(list, Qt::Key_Escape);
}

TEST(WindowAppList, TheNotificationsChoiceOutlivesARestartAndSilencesTheNotes) {
  // The TempDir lives outside the first rig's scope, so the copied config survives after that rig
  // is destroyed.
  test::TempDir keep;
  const std::string kept = keep.file("config.ini");
  {
    WindowRig first;
    ASSERT_TRUE(first.started());
    auto profiles = linkProfiles(first, standInWatcher());
    first.clickElement(MainElement::Applications);
    AppListPopup* list = first.peer().appListPopup();
    ASSERT_NE(list, nullptr);
    // The Notes row starts on, so this click turns notifications off.
    clickRow(list, rowOf(list, Kind::Notes));
    QTest::keyClick(list, Qt::Key_Escape);
    // Copied after the toggle, while the first rig still exists.
    std::filesystem::copy_file(first.configFile(), kept);
  }
  // The second run starts on the first one's settings file.
  WindowRig second(nullptr, [&](const std::string& folder) {
    std::filesystem::copy_file(kept, std::filesystem::path(folder) / "config.ini");
  });
  ASSERT_TRUE(second.started());
  int notes = 0;
  auto profiles = linkProfiles(second, standInWatcher(), std::make_unique<CountingNotifier>(notes));
  EXPECT_FALSE(profiles->notificationsEnabled());
  // With the window hidden and notifications off, a DPI change must send no note.
  second.window().hide();
  profiles->switcher().noteDpiChange(QStringLiteral("DPI 1600 · Level 2"));
  EXPECT_EQ(notes, 0);
  second.window().show();
  second.clickElement(MainElement::Applications);
  AppListPopup* list = second.peer().appListPopup();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rows().at(rowOf(list, Kind::Notes)).text, QStringLiteral("Desktop notifications: off"));
  // Turned on again, a note goes out once the window is away.
  clickRow(list, rowOf(list, Kind::Notes));
  QTest::keyClick(list, Qt::Key_Escape);
  second.window().hide();
  // With notifications on again and the window hidden, exactly one note goes out.
  profiles->switcher().noteDpiChange(QStringLiteral("DPI 1600 · Level 2"));
  EXPECT_EQ(notes, 1);
}

// An id longer than a link takes is refused whole, with the reason, in both languages; the longest
// that is taken keeps its profile in view on its row, the id giving up its middle on the screen
// and kept whole for a screen reader.
TEST(WindowAppList, ALongIdIsRefusedWithTheReasonAndALongLinkKeepsItsProfileInView) {
  for (const Language language : {Language::English, Language::Chinese}) {
    SCOPED_TRACE(language == Language::English ? "English" : "Chinese");
    WindowRig rig;
    ASSERT_TRUE(rig.started());
    if (language == Language::Chinese) rig.clickElement(languageButton(Language::Chinese));
    auto profiles = linkProfiles(rig, standInWatcher());
    rig.clickElement(MainElement::Applications);
    AppListPopup* list = rig.peer().appListPopup();
    ASSERT_NE(list, nullptr);
    clickRow(list, rowOf(list, Kind::Add));
    clickRow(list, rowOf(list, Kind::Type));
    ASSERT_NE(list->typingBox(), nullptr);

    // 12 is the length of "com.example.", so longest is exactly kMaxAppIdBytes characters, all
    // ASCII and therefore one byte each.
    const QString longest = QStringLiteral("com.example.") + QString(kMaxAppIdBytes - 12, QLatin1Char('x'));
    // One character over the limit. The box must keep all of it, because the refusal comes only on
    // Return.
    QTest::keyClicks(list->typingBox(), longest + QLatin1Char('y'));
    EXPECT_EQ(list->typingBox()->text().size(), longest.size() + 1) << "the box cut what was typed";
    QTest::keyClick(list->typingBox(), Qt::Key_Return);
    EXPECT_EQ(list->stage(), AppListPopup::Stage::Pick) << "a longer id was taken";
    EXPECT_EQ(list->rows().front().text, toQString(resources(language).appList.idTooLong).arg(kMaxAppIdBytes));
    // shownText must equal the full reason, which means the reason was not cut to fit its row.
    EXPECT_EQ(list->shownText(0), list->rows().front().text) << "the reason does not fit its row";

    list->typingBox()->clear();
    QTest::keyClicks(list->typingBox(), longest);
    QTest::keyClick(list->typingBox(), Qt::Key_Return);
    ASSERT_EQ(list->stage(), AppListPopup::Stage::Profile);
    const QString question = toQString(resources(language).appList.whichProfile);
    // The text after the question's "%1" (the +2 skips the placeholder) must still end the shown
    // row, so it is the id that gave way, not the question.
    EXPECT_TRUE(list->shownText(0).endsWith(question.mid(question.indexOf(QStringLiteral("%1")) + 2)))
        << list->shownText(0).toStdString();
    clickRow(list, rowOf(list, Kind::Profile, longest.toStdString(), 3));
    ASSERT_EQ(list->stage(), AppListPopup::Stage::Links);
    EXPECT_EQ(linksInFile(rig).at(longest.toStdString()), "3");

    const int row = rowOf(list, Kind::Link, longest.toStdString());
    const QString profile = toQString(resources(language).texts.profileOnMouse).arg(3);
    const QString shown = list->shownText(row);
    EXPECT_TRUE(shown.endsWith(profile)) << shown.toStdString();
    // The shown text keeps the start of the id, an ellipsis in the middle and the whole profile
    // name at the end.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("com.ex"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…")));
    const SkinFonts fonts;
    const QFontMetrics metrics(fonts.font(language, 10));
    // Measured in the skin font at size 10, the shown text must end left of the × mark.
    EXPECT_LT(metrics.horizontalAdvance(shown), list->removeMark(row).left()) << "runs under the ×";
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(list)->child(row);
    ASSERT_NE(item, nullptr);
    // The accessible name is built from the full id, with no ellipsis.
    EXPECT_EQ(item->text(QAccessible::Name), toQString(resources(language).appList.link).arg(longest, profile));
    QTest::keyClick(list, Qt::Key_Escape);
  }
}

// A screen reader meets the list's rows as list items, the one the keyboard is on in focus; it
// acts and removes through them, finds the box an id is typed in, and hears a refusal as an alert.
TEST(WindowAppList, AScreenReaderReadsTheRowsAsListItemsAndARefusalAsAnAlert) {
  WindowRig rig;
  ASSERT_TRUE(rig.started());
  ASSERT_TRUE(writeAppProfile(rig.model().ini, rig.configFile(), "steam", 2));
  auto profiles = linkProfiles(rig, standInWatcher());
  rig.clickElement(MainElement::Applications);
  AppListPopup* list = rig.peer().appListPopup();
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->role(), QAccessible::List);
  EXPECT_EQ(tree->text(QAccessible::Name), QStringLiteral("Profiles by application"));
  const auto& rows = list->rows();
  ASSERT_EQ(tree->childCount(), static_cast<int>(rows.size()));
  // One expected role and name for each row kind, in list order.
  const struct {
    Kind kind;
    QAccessible::Role role;
    QString name;
  } expected[] = {
      {Kind::Note, QAccessible::StaticText, QStringLiteral("Application in front seen through X11")},
      {Kind::Notes, QAccessible::ListItem, QStringLiteral("Desktop notifications: on")},
      {Kind::Link, QAccessible::ListItem, QStringLiteral("steam  →  Profile 2")},
      {Kind::Add, QAccessible::ListItem, QStringLiteral("Add an application…")},
  };
  for (const auto& e : expected) {
    QAccessibleInterface* item = tree->child(rowOf(list, e.kind));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), e.role) << e.name.toStdString();
    EXPECT_EQ(item->text(QAccessible::Name), e.name);
    EXPECT_EQ(item->parent(), tree);
  }
  // The focus follows the keyboard.
  EXPECT_EQ(tree->focusChild(), tree->child(rowOf(list, Kind::Notes)));
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(tree->focusChild(), tree->child(rowOf(list, Kind::Link, "steam")));
  // The focused item must also report itself as selected.
  EXPECT_TRUE(tree->focusChild()->state().selected);

  // Remove and Press through the items' actions, as a screen reader offers them.
  QAccessibleActionInterface* link = tree->child(rowOf(list, Kind::Link, "steam"))->actionInterface();
  ASSERT_NE(link, nullptr);
  // The actions are exactly Press and then Remove.
  EXPECT_EQ(link->actionNames(), (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Remove")}));
  link->doAction(QStringLiteral("Remove"));
  EXPECT_TRUE(linksInFile(rig).empty());
  tree->child(rowOf(list, Kind::Add))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(list->stage(), AppListPopup::Stage::Pick);
  tree->child(rowOf(list, Kind::Type))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_NE(list->typingBox(), nullptr);
  // The typing box appears as one extra child after the rows.
  ASSERT_EQ(tree->childCount(), static_cast<int>(list->rows().size()) + 1);
  QAccessibleInterface* box = tree->child(tree->childCount() - 1);
  EXPECT_EQ(box->role(), QAccessible::EditableText);
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("application id, e.g. steam"));

  QTest::keyClicks(list->typingBox(), QStringLiteral("not=an id"));
  QTest::keyClick(list->typingBox(), Qt::Key_Return);
  // The refusal takes row 0, and that row is reported as an AlertMessage.
  QAccessibleInterface* alert = tree->child(0);
  EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Not an application id: not=an id"));
  QTest::keyClick(list->typingBox(), Qt::Key_Escape);
  QTest::keyClick(list, Qt::Key_Escape);
  // Once the Escapes have stepped back out of the box and the Pick stage, row 0 must no longer be
  // an alert.
  EXPECT_NE(tree->child(0)->role(), QAccessible::AlertMessage) << "the alert outlived its message";
  QTest::keyClick(list, Qt::Key_Escape);
}

}  // namespace
}  // namespace kov::wintest
