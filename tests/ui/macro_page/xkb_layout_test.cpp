// Keys named as the user's keyboard layout prints them, read from a real X server set to the
// German layout (QWERTZ) by xkb_layout_test.sh: the step list shows "Z" for the key a US layout
// calls Y, while the step keeps the US position's code, which is what the mouse plays back.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/common/file_store.hpp"
#include "core/macros/macro_file.hpp"
#include "ui/macro_page/macro_page.hpp"
#include "platform/desktop/keys/x11_key_labels.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

constexpr KeyCode kYPosition = 28;  // HID usage of the US Y key
constexpr KeyCode kZPosition = 29;
constexpr KeyCode kSemicolon = 51;  // ";:" on a US layout, Ö on a German one
constexpr KeyCode kIsoKey = 100;    // beside the left Shift: "<" on a German layout

TEST(XkbLayout, KeysAreNamedAsTheLayoutPrintsThem) {
  ASSERT_NE(qgetenv("DISPLAY"), QByteArray()) << "run through xkb_layout_test.sh";
  const KeyLabeler label = X11KeyLabels().current();
  const struct {
    KeyCode code;
    const char* name;
  } cases[] = {
      {kYPosition, "Z"}, {kZPosition, "Y"}, {4, "A"},        {kSemicolon, "Ö"}, {kIsoKey, "<"},
      {30, "1"},         {44, "SPACE"},     {225, "LSHIFT"}, {89, "NUMPAD1"},   {kKeyMouseLeft, "L-KEY"},
  };
  for (const auto& c : cases) EXPECT_EQ(label(c.code), c.name) << int(c.code);
}

TEST(XkbLayout, TheStepListNamesRecordedKeysAsTheLayoutDoesAndTheFileKeepsTheirPositions) {
  StdFileStore files;
  IniFiles ini(files);
  test::TempDir dir;
  RuntimeState runtime;
  runtime.language = Language::English;
  runtime.paths.userFolder = dir.path().string();
  SkinLayouts layouts;
  ASSERT_FALSE(loadAdvancedLayout(ini, KOV_RES_DIR "/skins", Language::English, layouts).fileMissing);
  SkinFonts fonts;
  MacroStore macros;
  macros.userMacros[0].setName(u"M1");
  macros.userMacros[0].setRepeatCount(1);
  macros.userMacroCount = 1;
  QWidget window;
  window.resize(800, 640);
  window.show();
  std::int64_t now = 1'700'000'000'000;
  MacroPage page(window, MacroPageContext{
                             ini, runtime, macros, layouts, fonts, [] {}, [](const QString&) {}, [&now] { return now; },
                             [](const QString&) {},
                             [&](MacroSave) { return writeUserMacroFile(ini, runtime.macroFilePath(), macros).ok(); }});
  page.enter();

  // The German user types z, y, <: X keycodes 29, 52, 94 with the keysyms the layout gives.
  page.command(MacroCommand::Record);
  ASSERT_TRUE(page.recording());
  const auto key = [&](QEvent::Type type, std::uint32_t keycode, std::uint32_t keysym) {
    now += 50;
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, keycode, keysym, 0);
    EXPECT_TRUE(page.recordKey(&event));
  };
  for (const auto& [keycode, keysym] : {std::pair{29u, 0x7au}, {52u, 0x79u}, {94u, 0x3cu}}) {
    key(QEvent::KeyPress, keycode, keysym);
    key(QEvent::KeyRelease, keycode, keysym);
  }
  page.command(MacroCommand::Record);
  QStringList lines;
  for (int i = 0; i < page.stepList()->count(); ++i)
    if (i % 2 == 0) lines << page.stepList()->item(i)->text();
  EXPECT_EQ(lines, (QStringList{"[↓]Z", "[↑]Z", "[↓]Y", "[↑]Y", "[↓]<", "[↑]<"}));
  const MacroRecord& m = macros.userMacros[0];
  ASSERT_EQ(m.stepCount(), 6);
  EXPECT_EQ(m.stepCode(0), kYPosition);
  EXPECT_EQ(m.stepCode(2), kZPosition);
  EXPECT_EQ(m.stepCode(4), kIsoKey);

  // Shown again from the record, the same names.
  page.leave();
  page.enter();
  EXPECT_EQ(page.stepList()->item(0)->text(), "[↓]Z");
}

}  // namespace
}  // namespace kov
