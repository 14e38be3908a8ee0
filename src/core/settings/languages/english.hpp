/*
 * Holds every text, file name, font choice and menu entry of the English interface as one
 * compile-time LanguageResources constant, so nothing here is read or built at run time. Patterns
 * carry numbered placeholders. In the shown uses, fillIn puts its first value at %1 and its second
 * at %2, so inProfile with {"3", item} reads "Profile 3, " followed by the item. A placeholder may
 * come before a lower-numbered one or appear twice: %2 leads macroImportedMany, and initValueKept
 * names %2 twice. The static_assert at the end checks the whole table while the program builds, so
 * an edit that fails it never compiles.
 */
#pragma once
// The English interface.

#include "core/settings/language_resources.hpp"

namespace kov {

// Designated initializers must follow the order in which LanguageResources declares its members,
// or the table does not compile, and a member left out takes its default value. Adjacent string
// literals, as in noPermission or folderParentNotPrivate, are joined by the compiler into one
// string, so the only line breaks in such a text are the \n written inside it.
inline constexpr LanguageResources kEnglishResources{
    .language = Language::English,
    .settingValue = 1,
    .qtLocale = "en",
    .factoryProfile5Section = "CfgReset_EN5",
    .files =
        {
            .userMacros = "Macro_EN.dat",
            .defaultMacros = "INI_EN/defMacro.dat",
            .mainLayout = "INI_EN/skin_main_en.ini",
            .colourLayout = "INI_EN/skin_color_en.ini",
            .advancedLayout = "INI_EN/skin_advance_en.ini",
            .warningLayout = "INI_EN/LBWarning_en.ini",
        },
    .font = {.families = {"Consolas", "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"},
             .dpiCaptionPoints = 7.5},
    .menus =
        {
            .trayTitle = "Menu_Tray",
            .showWindow = {32801, "Show Window"},
            .exitTool = {32800, "Exit Driver"},
            .windowMenu = {.minimise = "Minimise", .close = "Close", .about = "&About KOV Glide..."},
            .stepList = {{
                {{"Add Forward", "Left Button", "Down "}, 32802},
                {{"Add Forward", "Left Button", "Up"}, 32803},
                {{"Add Forward", "Right Button", "Down"}, 32804},
                {{"Add Forward", "Right Button", "Up"}, 32805},
                {{"Add Forward", "Mid Button", "Down"}, 32806},
                {{"Add Forward", "Mid Button", "Up"}, 32807},
                {{"Add Backward", "Left Button", "Down "}, 32809},
                {{"Add Backward", "Left Button", "Up"}, 32810},
                {{"Add Backward", "Right Button", "Down"}, 32811},
                {{"Add Backward", "Right Button", "Up"}, 32812},
                {{"Add Backward", "Mid Button", "Down"}, 32813},
                {{"Add Backward", "Mid Button", "Up"}, 32814},
                {{"Modify Delay", "", ""}, 32780},
                {{"Delete", "", ""}, 32781},
            }},
        },
    .texts =
        {
            .windowTitle = "Orvel Q512R Gaming Mouse Driver",
            .plugInPrompt = "Please plug-in【%1】USB Mouse",
            .noPermission = "The %1 mouse is plugged in, but this user may not open it.\n\n"
                            "Install the udev rule that gives the logged-in user access, then unplug and replug "
                            "the mouse:\n\n"
                            "  sudo install -m 644 %2 /etc/udev/rules.d/\n"
                            "  sudo udevadm control --reload && sudo udevadm trigger",
            .leftClickRepaired = "No button had the left click, so the Left button was given it before applying.",
            .leftClickMoves = "%1 becomes %2",
            .leftClickStays = "%1 stays %2",
            .unappliedQuestion = "Some changes are not applied yet.\nApply them or discard them?",
            .notSettableHere = "Not settable on this desktop",
            .settingGroups = {"button functions", "wheel", "DPI levels", "lighting", "fire interval"},
            .listSeparator = ", ",
            .settingsNotSent =
                "These settings did not reach the mouse: %1. They are saved; apply again when the mouse answers.",
            .aboutTitle = "About KOV Glide",
            .aboutVersion = "KOV Glide version %1",
            .ok = "OK",
            .applied = "Applied to the mouse",
            .profileSaved = "Profile %1 saved",
            .profileExported = "Profile exported",
            .macrosSaved = "Macros saved",
            .macrosExported = "Macros exported",
            .profileOnMouse = "Profile %1",
            .linkedProfileHeldBack = "The application's profile was not taken: apply or discard your changes first",
            .dpiLevelWord = "Level",
            .pressCounterTip = "Key presses ([↓]) in the step list",
            .releaseCounterTip = "Key releases ([↑]) in the step list",
            .defaultSpeedTip = "The desktop's default pointer speed",
            .record = "Record",
            .stop = "Stop",
            .recordNeedsMacro = "Select a macro in the list to record into (Add makes a new one)",
            .profileImported = "Profile imported from %1",
            .macroImportedOne = "%2 macro imported from %1",
            .macroImportedMany = "%2 macros imported from %1",
            .profileFileFilter = "All Files (*.ini)",
            .macroFileFilter = "All Files (*.dat)",
            .recordingHint = "Recording: Pause (Break) stops it; every other key is recorded.",
            .macroExists = "%1 is already in the list: selected, not added",
        },
    .fileMessages =
        {
            .readOnly = "the folder is read-only",
            .diskFull = "the disk is full",
            .noPermission = "no permission to write there",
            .cannotBeWritten = "it cannot be written",
            .fileReadOnly = "the file is read-only",
            .othersCanWrite = "other users can write in it",
            .otherOwner = "it belongs to another user",
            .parentOthersCanWrite = "other users can write in %1, which holds it",
            .parentOtherOwner = "%1, which holds it, belongs to another user",
            .withReason = "%1: %2",
            .inParentheses = " (%1)",
            .profileNotSaved = "Profile %1 was not saved",
            .appliedNotWritten = "Applied, but the settings file was not written",
            .dpiLevelNotSaved = "The current DPI level was not saved",
            .factoryNotSaved = "The factory settings were not saved",
            .deviceDpiLevelNotSaved = "The DPI level chosen on the mouse was not saved",
            .languageNotSaved = "The language choice was not saved",
            .macrosNotSaved = "Your macro changes were not saved",
            .profileNotExported = "The profile was not exported",
            .macrosNotExported = "The macros were not exported",
            .folderNotWritable =
                "KOV Glide cannot save your settings in %1: %2. Nothing was applied to the mouse. "
                "Make the folder writable (or free some space), or start the tool with --data-dir DIR.",
            .folderNotPrivate = "KOV Glide does not keep your settings in %1: %2. Nothing was applied to the mouse. "
                                "Make the folder yours and writable by you alone (chmod 700 %1), "
                                "or start the tool with --data-dir DIR.",
            .folderParentNotPrivate =
                "KOV Glide does not keep your settings in %1: %2, so another user could put a folder of theirs in "
                "its place. Nothing was applied to the mouse. Every folder above it up to your home must be yours "
                "(or the system's) and writable by you alone: make %3 so (chmod go-w %3), or start the tool with "
                "--data-dir DIR.",
            .settingsDamaged = "The settings file %1 could not be read (it is damaged), so the factory settings took "
                               "its place. Your old file is kept as %2.",
            .settingsUnavailable =
                "The settings file %1 cannot be read and no factory copy could take its place; nothing was applied "
                "to the mouse.",
            .settingsCompleted = "[%1] in %2 lacked %3; they now hold the factory values of profile %4.",
            .writtenByNewer = "%1 was written by a newer version of KOV Glide. This version uses the settings it "
                              "knows; the others stay in the file.",
            .settingsCorrected = "Profile %1 held values KOV Glide cannot set (%2); the nearest values it can set "
                                 "went to the mouse instead and are saved so.",
            .macroFileDamagedOne = "The macro file %1 is damaged: %2 macro could not be read and was left out.",
            .macroFileDamagedMany = "The macro file %1 is damaged: %2 macros could not be read and were left out.",
            .macroFileNotCopied = " It could not be copied aside, so it was left as it is.",
            .macroFileKeptAs = " The file as it was is kept as %1.",
            .macroFileRewritten = " The macros that could be read were saved in its place.",
            .profileKind = "profile",
            .macrosKind = "macro file",
            .importMissing = "This file does not exist",
            .importUnreadable = "This file could not be read",
            .importTooLarge = "This file is too large to be a %1 (over 1 MB)",
            .importNotText = "This file is not a %1 (it is not text)",
            .importNoSettings = "This file holds no KOV Glide settings (no [Config7] section)",
            .importNoMacros = "This file holds no macros (no [Macros] section with a macroNum of 0 or more)",
            .importSettingsIncomplete = "This file's [Config7] section is incomplete (the file may be cut short)",
            .importMacrosIncomplete = "Some macros in this file could not be read (the file may be cut short)",
            .importSettingsOutOfRange = "In this file's [Config7] section, %1 holds a value KOV Glide cannot set",
            .nothingChanged = "%1; nothing was changed.",
            .unsavedMacrosBlock = "Your macro changes could not be saved in %1, so %2 (that would replace them). "
                                  "Free some space or make the folder writable, then try again.",
            .languageNotSwitched = "the language was not switched",
            .nothingImported = "nothing was imported",
            .restoreQuestion = {.message = "All five profiles and your macros\ngo back to the factory set. Go on?",
                                .confirm = "Restore",
                                .cancel = "Cancel"},
            .restoreNotDone = "Nothing was restored: the backup of %1 could not be made%2. Your profiles and macros "
                              "are as they were.",
            .macroFileUnreadable = "The macro file %1 could not be read (it is damaged).",
            .macroFileShippedInstead = " The shipped macros took its place.",
            .macroFileEmptied = " It now holds no macros.",
            .macroButtonsNotSaved = "The buttons on your macros were not updated in your profiles",
            .initValueKept = "In %1, %2=%3 names nothing KOV Glide knows; it uses %2=%4 instead.",
            .notSentNorSaved = "These settings did not reach the mouse: %1. They were not saved either%2; apply "
                               "again when the mouse answers and the file can be written.",
            .changeUndone = "KOV Glide was stopped in the middle of one change to %1; both are back as they were "
                            "before that change.",
        },
    .macroSlots =
        {
            .buttons = {"Left button", "Right button", "Wheel button", "Front side button", "Rear side button",
                        "DPI button"},
            .deleted = "%1: %2 was deleted, now %3",
            .notImported = "%1: %2 is not among the imported macros, now %3",
            .inProfile = "Profile %1, %2",
            .nowPlays = "%1 now plays %2",
            .noMacro = "no macro",
            .separator = "; ",
            .importQuestion = {.message = "Importing replaces all your macros\nwith those of the file. Go on?",
                               .confirm = "Import",
                               .cancel = "Cancel"},
            .changedOne = "1 button changed. %1",
            .changedMany = "%1 buttons changed. %2",
        },
    .appList =
        {
            .title = "Profiles by application",
            .seenThrough = "Application in front seen through %1",
            .noBackend = "No desktop backend here can see the application in front: profiles by application are off",
            .gnomeOff = "GNOME Shell: turn the focus extension on",
            .gnomeCommand = "gnome-extensions enable focus@kov-glide.github.io",
            .gnomeLogin = "or log in again after installing the tool",
            .notesOn = "Desktop notifications: on",
            .notesOff = "Desktop notifications: off",
            .link = "%1  →  %2",
            .add = "Add an application…",
            .pick = "Applications with a window open",
            .noneOpen = "The desktop does not list them: type an id",
            .type = "Type an application id…",
            .typeHint = "application id, e.g. steam",
            .whichProfile = "%1: which profile?",
            .back = "‹ Back",
            .remove = "Remove",
            .notAnId = "Not an application id: %1",
            .idTooLong = "Too long: an id has at most %1 characters",
            .notSaved = "The list of applications was not saved",
        },
    .controls =
        {
            .logo = "Project web page",
            .dpiValue = "%1 DPI",
            .macroName = "Macro name",
            .steps = "Steps",
            .repeatCount = "Repeat count",
        },
};
// This is evaluated at compile time on the constexpr table. If listsAreFull or
// patternsTakeTheirValues returns false for it, the build stops here, so a text edit that either
// of them rejects is caught before the program runs; both must be constexpr for this line to
// compile.
static_assert(listsAreFull(kEnglishResources) && patternsTakeTheirValues(kEnglishResources));

}  // namespace kov
