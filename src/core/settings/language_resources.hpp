#pragma once
// What an interface language brings: its texts, its file names, its fonts and the command ids
// of its menus. Each language fills one LanguageResources (settings/languages/*.hpp) with
// designated initializers, so that the compiler names a field it leaves out; language_table.hpp
// lists them and gives resources(language).
//
// Texts are UTF-8, kept exactly as the program has always shown them, trailing blanks included.
// A text with values is a pattern for fillIn (common/text.hpp): %1, %2 … stand where the values
// go, as the comment of its field says; the table checks that each pattern takes its values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/text.hpp"
#include "core/settings/language.hpp"
#include "core/settings/settings_table.hpp"

namespace kov {

// The mouse's name, the same in every language.
inline constexpr std::string_view kDeviceName = "欧维尔Q512R";

// A menu item: the id its command arrives with, and its text.
struct MenuItem {
  int commandId;
  std::string_view text;
};

// An item of the step list's context menu: its path from the menu's top (submenu texts, then
// the item's own text; unused levels empty) and its command id. Every language lists the same
// items in the same order; kStepMenuCommands (ui/menu/step_menu_table.hpp) says what each does.
struct StepMenuItem {
  std::array<std::string_view, 3> path;
  int commandId;
};
inline constexpr std::size_t kStepMenuItemCount = 14;

// The window's own menu (a right-click on empty skin, or Alt+Space): what a system menu holds.
struct WindowMenuTexts {
  std::string_view minimise;
  std::string_view close;
  std::string_view about;
};

// A question with its two answers.
struct ConfirmTexts {
  std::string_view message;  // may hold one '\n' between two lines
  std::string_view confirm;
  std::string_view cancel;
};

// The user macro file lives in the user's folder; the others are relative to the skins folder.
struct LanguageFiles {
  std::string_view userMacros;
  std::string_view defaultMacros;  // the set restore defaults brings back
  std::string_view mainLayout;     // the skin layout files, one per window
  std::string_view colourLayout;
  std::string_view advancedLayout;
  std::string_view warningLayout;
};

struct LanguageFont {
  // Families in order of preference, the first one installed is used (empty entries are
  // skipped). The Windows name comes first; asking for an absent family costs time, so the
  // window resolves the list once.
  std::array<std::string_view, 4> families;
  double dpiCaptionPoints;  // the DPI level captions of the main page; the other texts take 10 points
};

struct LanguageMenus {
  std::string_view trayTitle;
  MenuItem showWindow;  // the tray menu's two items
  MenuItem exitTool;
  WindowMenuTexts windowMenu;
  std::array<StepMenuItem, kStepMenuItemCount> stepList;
};

struct LanguageTexts {
  std::string_view windowTitle;
  std::string_view plugInPrompt;  // %1: the mouse's name
  // The mouse is present but this user may not open it. %1: the mouse's name, %2: the udev rule
  // file the tool ships.
  std::string_view noPermission;
  std::string_view leftClickRepaired;  // an apply gave the left click back to slot 1
  // The left-button warning's second line: what the other button becomes. %1: that button's
  // name, %2: the left click's name. leftClickStays when the edited button keeps the left click.
  std::string_view leftClickMoves;
  std::string_view leftClickStays;
  // Asked before hiding, closing or choosing another profile drops changes not yet applied.
  std::string_view unappliedQuestion;  // may hold one '\n' between two lines
  std::string_view notSettableHere;    // under a row the desktop does not let the tool set
  // Reports of an apply that did not reach the mouse: the groups' names, joined by
  // listSeparator into %1 of settingsNotSent.
  std::array<std::string_view, kSettingGroupCount> settingGroups;
  std::string_view listSeparator;
  std::string_view settingsNotSent;
  std::string_view aboutTitle;
  std::string_view aboutVersion;  // %1: the version
  std::string_view ok;
  // Brief confirmations shown in the window after a command did what it says.
  std::string_view applied;
  std::string_view profileSaved;  // %1: the configuration
  std::string_view profileExported;
  std::string_view macrosSaved;
  std::string_view macrosExported;
  // Profiles linked to applications: the profile on the mouse ("Profile %1"), and why a switch
  // did not take place.
  std::string_view profileOnMouse;  // %1: the profile
  std::string_view linkedProfileHeldBack;
  std::string_view dpiLevelWord;  // "Level" in "DPI 1600 · Level 2"
  // Tooltips of the macro page's counters and of the desktop's default pointer speed.
  std::string_view pressCounterTip;
  std::string_view releaseCounterTip;
  std::string_view defaultSpeedTip;
  std::string_view record;  // the macro page's record button, at rest and while it records
  std::string_view stop;
  // Record with no macro selected: why nothing is recorded, and how to go on.
  std::string_view recordNeedsMacro;
  // An import that took: what it brought in. %1: the file's name; of the macros' two, %2: how
  // many (one, or any other number).
  std::string_view profileImported;
  std::string_view macroImportedOne;
  std::string_view macroImportedMany;
  // The file dialogs' filters of the two kinds of files.
  std::string_view profileFileFilter;
  std::string_view macroFileFilter;
  // Said on the macro page while a recording runs: the key that stops it.
  std::string_view recordingHint;
  // Add with the name of a macro already in the list: it is only selected. %1: the name.
  std::string_view macroExists;
};

// What the user is told about their files (file_messages.hpp).
struct FileMessageTexts {
  // Why a write failed, and how the reason joins what was not saved.
  std::string_view readOnly;
  std::string_view diskFull;
  std::string_view noPermission;
  std::string_view cannotBeWritten;  // the folder check, when the reason is not known
  std::string_view fileReadOnly;     // the file itself was made read-only
  std::string_view othersCanWrite;   // the folder is not used: others may write in it
  std::string_view otherOwner;       // the folder is not used: it is another user's
  std::string_view parentOthersCanWrite;  // %1: a folder above it that others may write in
  std::string_view parentOtherOwner;      // %1: a folder above it that is another user's
  std::string_view withReason;       // %1: what was not saved, %2: why
  std::string_view inParentheses;    // %1: the reason
  // What a failed save left unsaved.
  std::string_view profileNotSaved;  // %1: the configuration
  std::string_view appliedNotWritten;
  std::string_view dpiLevelNotSaved;  // hide to the tray
  std::string_view factoryNotSaved;
  std::string_view deviceDpiLevelNotSaved;
  std::string_view languageNotSaved;
  std::string_view macrosNotSaved;
  std::string_view profileNotExported;
  std::string_view macrosNotExported;
  // At start-up.
  std::string_view folderNotWritable;    // %1: the folder, %2: why
  std::string_view folderNotPrivate;     // %1: the folder, %2: why (othersCanWrite, otherOwner)
  std::string_view folderParentNotPrivate;  // %1: the folder, %2: why (parent…), %3: the folder above at fault
  std::string_view settingsDamaged;      // %1: the file, %2: where the old one is kept
  std::string_view settingsUnavailable;  // %1: the file
  // A configuration section that lacked keys, completed. %1: the section, %2: the file, %3: the
  // keys, %4: the profile whose factory values they took.
  std::string_view settingsCompleted;
  // A settings file or exported profile written by a newer version of the tool. %1: the file.
  std::string_view writtenByNewer;
  // An apply moved values the window cannot set. %1: the profile, %2: the keys.
  std::string_view settingsCorrected;
  // A damaged macro file. %1: the file, %2: how many macros were left out (one, or any other number).
  std::string_view macroFileDamagedOne;
  std::string_view macroFileDamagedMany;
  std::string_view macroFileNotCopied;
  std::string_view macroFileKeptAs;  // %1: the copy of the file as it was
  std::string_view macroFileRewritten;
  // An import refused; %1 of importTooLarge and importNotText is profileKind or macrosKind.
  std::string_view profileKind;
  std::string_view macrosKind;
  std::string_view importMissing;
  std::string_view importUnreadable;
  std::string_view importTooLarge;
  std::string_view importNotText;
  std::string_view importNoSettings;
  std::string_view importNoMacros;
  std::string_view importSettingsIncomplete;
  std::string_view importMacrosIncomplete;
  std::string_view importSettingsOutOfRange;  // %1: the key
  std::string_view nothingChanged;            // %1: why the import was refused
  // Unsaved macro work blocks what would replace it. %1: the macro file, %2: what did not happen.
  std::string_view unsavedMacrosBlock;
  std::string_view languageNotSwitched;
  std::string_view nothingImported;
  // Restore defaults: its question, and what happens when its backups fail.
  ConfirmTexts restoreQuestion;
  std::string_view restoreNotDone;  // %1: the file, %2: why, in inParentheses (or nothing)
  // A macro file that is no macro file at all (%1: the file), then macroFileKeptAs or
  // macroFileNotCopied, then what took its place.
  std::string_view macroFileUnreadable;
  std::string_view macroFileShippedInstead;
  std::string_view macroFileEmptied;
  std::string_view macroButtonsNotSaved;  // what a failed save left unsaved, like profileNotSaved
  // [Init] held a number that names no profile or language. %1: the file, %2: the key, %3: what
  // it held, %4: the value used instead.
  std::string_view initValueKept;
  // An apply whose reports did not all reach the mouse and whose settings were not saved either.
  // %1: the settings not sent, %2: why the file took no write, in inParentheses (or nothing).
  std::string_view notSentNorSaved;
  // One change to two files (a macro deleted and the buttons that carried it) was cut short by
  // the tool's end; both are back as they were before it. %1: the files.
  std::string_view changeUndone;
};

// What the user is told when the user macro list changes under the buttons that carry macros
// (macro_slots.hpp).
struct MacroSlotTexts {
  std::array<std::string_view, 6> buttons;  // each button slot's name, as its caption on the window says
  std::string_view deleted;                 // %1: button, %2: the macro, %3: the function it now has
  std::string_view notImported;             // the same, for a macro beyond an import's count
  std::string_view inProfile;               // %1: profile number, %2: one of the above
  std::string_view nowPlays;                // %1: button, %2: the macro it now plays (language switch)
  std::string_view noMacro;                 // %2 of nowPlays when the new list has no macro there
  std::string_view separator;               // between the buttons of one line
  ConfirmTexts importQuestion;
  // Before the buttons' line, so that a line cut short still says how many: %1 the line (one
  // button), %1 the count and %2 the line (more).
  std::string_view changedOne;
  std::string_view changedMany;
};

// The list of profiles linked to applications.
struct AppListTexts {
  std::string_view title;        // the list's name (screen readers)
  std::string_view seenThrough;  // %1: the desktop backend in use
  std::string_view noBackend;    // why the Applications control does nothing here
  std::string_view gnomeOff;     // the GNOME extension is not on yet, and how to turn it on
  std::string_view gnomeCommand;
  std::string_view gnomeLogin;
  std::string_view notesOn;  // the desktop notifications choice, on and off
  std::string_view notesOff;
  std::string_view link;  // %1: the application id, %2: "Profile n"
  std::string_view add;
  std::string_view pick;          // heading of the open applications
  std::string_view noneOpen;      // where the desktop cannot list them
  std::string_view type;          // the row that takes a typed id
  std::string_view typeHint;      // the typing box's placeholder
  std::string_view whichProfile;  // %1: the application id
  std::string_view back;
  std::string_view remove;    // the remove mark's name (screen readers)
  std::string_view notAnId;   // %1: what was typed
  std::string_view idTooLong;  // %1: the most characters an id has
  std::string_view notSaved;  // the file did not take the change
};

// What assistive technology is told of the window's controls that the skin gives no caption.
struct ControlNameTexts {
  std::string_view logo;       // the maker's logo, which opens the project's page
  std::string_view dpiValue;   // a DPI level's value; %1: the DPI
  std::string_view macroName;  // the macro page's child controls
  std::string_view steps;
  std::string_view repeatCount;
};

struct LanguageResources {
  Language language;  // the language this instance is for
  // What VER_SEL of the settings file's [Init] holds for this language.
  std::int32_t settingValue;
  // The locale whose translations of Qt's own dialogs (qtbase_<locale>.qm) come with the language.
  std::string_view qtLocale;
  // The factory section restore defaults copies configuration 5 from ("CfgReset" + n for the others).
  std::string_view factoryProfile5Section;
  LanguageFiles files;
  LanguageFont font;
  LanguageMenus menus;
  LanguageTexts texts;
  FileMessageTexts fileMessages;
  MacroSlotTexts macroSlots;
  AppListTexts appList;
  ControlNameTexts controls;
};

// The lists a designated initializer may leave short, and the values each pattern takes:
// checked on every language's instance at compile time.
[[nodiscard]] consteval bool listsAreFull(const LanguageResources& r) {
  for (const StepMenuItem& item : r.menus.stepList) {
    if (item.commandId == 0 || item.path[0].empty()) return false;
  }
  for (const std::string_view group : r.texts.settingGroups) {
    if (group.empty()) return false;
  }
  return !r.font.families[0].empty();
}

[[nodiscard]] consteval bool patternsTakeTheirValues(const LanguageResources& r) {
  const LanguageTexts& t = r.texts;
  const FileMessageTexts& f = r.fileMessages;
  return takesValues(t.plugInPrompt, 1) && takesValues(t.leftClickMoves, 2) && takesValues(t.leftClickStays, 2) &&
         takesValues(t.noPermission, 2) && takesValues(t.settingsNotSent, 1) && takesValues(t.aboutVersion, 1) &&
         takesValues(t.profileSaved, 1) && takesValues(t.profileImported, 1) && takesValues(t.profileOnMouse, 1) &&
         takesValues(r.appList.seenThrough, 1) && takesValues(r.appList.link, 2) &&
         takesValues(r.appList.whichProfile, 1) && takesValues(r.appList.notAnId, 1) && takesValues(t.macroExists, 1) &&
         takesValues(r.appList.idTooLong, 1) &&
         takesValues(t.macroImportedOne, 2) && takesValues(t.macroImportedMany, 2) && takesValues(f.withReason, 2) &&
         takesValues(f.inParentheses, 1) && takesValues(f.profileNotSaved, 1) && takesValues(f.folderNotWritable, 2) &&
         takesValues(f.folderNotPrivate, 2) && takesValues(f.settingsDamaged, 2) &&
         takesValues(f.settingsUnavailable, 1) && takesValues(f.settingsCompleted, 4) && takesValues(f.writtenByNewer, 1) &&
         takesValues(f.settingsCorrected, 2) && takesValues(f.importSettingsOutOfRange, 1) &&
         takesValues(f.macroFileDamagedOne, 2) && takesValues(f.macroFileDamagedMany, 2) &&
         takesValues(f.macroFileKeptAs, 1) && takesValues(f.importTooLarge, 1) && takesValues(f.importNotText, 1) &&
         takesValues(f.nothingChanged, 1) && takesValues(f.unsavedMacrosBlock, 2) && takesValues(f.restoreNotDone, 2) &&
         takesValues(f.macroFileUnreadable, 1) && takesValues(f.initValueKept, 4) &&
         takesValues(f.notSentNorSaved, 2) && takesValues(f.changeUndone, 1) && takesValues(r.macroSlots.deleted, 3) &&
         takesValues(r.macroSlots.notImported, 3) && takesValues(r.macroSlots.inProfile, 2) &&
         takesValues(r.macroSlots.nowPlays, 2) &&
         takesValues(r.macroSlots.changedOne, 1) && takesValues(r.macroSlots.changedMany, 2) && !r.macroSlots.buttons[5].empty() &&
         takesValues(r.controls.dpiValue, 1) && !r.controls.repeatCount.empty();
}

}  // namespace kov
