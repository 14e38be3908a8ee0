// The Windows backends of the system seams against the system itself (Wine in CI): the messages
// reach the tool's own windows, the pointer calls carry what the documentation asks, the layout
// names the keys, the device threads get their priority.

#include <windows.h>
// After windows.h:
#include <dbt.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/macros/key_codes.hpp"
#include "platform/windows/desktop/win_desktop_pointer.hpp"
#include "platform/windows/desktop/win_device_watcher.hpp"
#include "platform/windows/desktop/win_keys.hpp"
#include "platform/windows/desktop/win_session_events.hpp"
#include "platform/windows/desktop/win_system_services.hpp"

namespace kov {
namespace {

TEST(WinDeviceWatcher, RegistersForHidInterfacesOnAMessageOnlyWindow) {
  WinDeviceWatcher watcher;
  ASSERT_TRUE(watcher.registered());
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"KovGlideMessages", nullptr), watcher.window())
      << "among the message-only windows";
  EXPECT_FALSE(IsWindowVisible(watcher.window()));

  // A removal names the interface; other device messages say nothing.
  std::vector<QString> removed;
  QObject::connect(&watcher, &DeviceWatcher::nodeRemoved, [&](const QString& path) { removed.push_back(path); });
  const wchar_t path[] = L"\\\\?\\HID#VID_18F8&PID_1286&MI_01#7&1a2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  std::vector<unsigned char> buffer(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + sizeof path);
  auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
  broadcast->dbcc_size = static_cast<DWORD>(buffer.size());
  broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  std::copy(std::begin(path), std::end(path), broadcast->dbcc_name);
  const auto lParam = reinterpret_cast<LPARAM>(broadcast);
  SendMessageW(watcher.window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lParam);
  SendMessageW(watcher.window(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  EXPECT_TRUE(removed.empty());
  SendMessageW(watcher.window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, lParam);
  EXPECT_EQ(removed, std::vector<QString>{QString::fromWCharArray(path)});
}

// The end of a session ends the tool before WM_ENDSESSION returns (the process may be gone right
// after); a query alone, or an end that was called off, changes nothing. WM_CLOSE (taskkill) is
// a request to end too.
TEST(WinSessionEvents, TheEndOfTheSessionExitsBeforeItsMessageReturnsAndResumeIsSaid) {
  WinExitRequests exits;
  ASSERT_NE(exits.window(), nullptr);
  EXPECT_FALSE(IsWindowVisible(exits.window()));
  EXPECT_EQ(GetParent(exits.window()), nullptr) << "a top-level window: message-only windows get no broadcasts";
  int exitsSeen = 0;
  QObject::connect(&exits, &ExitRequests::received, [&] { ++exitsSeen; });
  EXPECT_EQ(SendMessageW(exits.window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(SendMessageW(exits.window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF), 0);
  EXPECT_EQ(exitsSeen, 0);
  SendMessageW(exits.window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(exitsSeen, 1);
  SendMessageW(exits.window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(exitsSeen, 2);
  EXPECT_TRUE(IsWindow(exits.window())) << "closing asks for the exit, it does not destroy the window";

  WinPowerEvents power;
  ASSERT_NE(power.window(), nullptr);
  int resumes = 0;
  QObject::connect(&power, &PowerEvents::resumed, [&] { ++resumes; });
  SendMessageW(power.window(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  SendMessageW(power.window(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  EXPECT_EQ(resumes, 0);
  SendMessageW(power.window(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  EXPECT_EQ(resumes, 1);
}

struct SpiCall {
  unsigned action;
  unsigned uiParam;
  std::uintptr_t pvParam;
  unsigned winIni;
  bool operator==(const SpiCall&) const = default;
};

// What the calls are given: Wine cannot show the speed call's effect (it stores 0 for the
// documented form), so the documented form itself is what is checked.
TEST(WinDesktopPointer, TheCallsCarryTheValueWhereTheDocumentationPutsIt) {
  std::vector<SpiCall> calls;
  int speedNow = 10;
  UINT linesNow = 3;
  WinDesktopPointer pointer([&](unsigned action, unsigned ui, void* pv, unsigned winIni) {
    if (action == SPI_GETMOUSESPEED) *static_cast<int*>(pv) = speedNow;
    if (action == SPI_GETWHEELSCROLLLINES) *static_cast<UINT*>(pv) = linesNow;
    const bool get = action == SPI_GETMOUSESPEED || action == SPI_GETWHEELSCROLLLINES;
    if (!get) calls.push_back({action, ui, reinterpret_cast<std::uintptr_t>(pv), winIni});
    return true;
  });
  EXPECT_EQ(pointer.read(PointerSetting::Speed), 10.0);
  EXPECT_EQ(pointer.read(PointerSetting::WheelLines), 3.0);
  EXPECT_TRUE(pointer.write(PointerSetting::Speed, pointer.desktopValue(PointerSetting::Speed, 16)));
  EXPECT_TRUE(pointer.write(PointerSetting::WheelLines, pointer.desktopValue(PointerSetting::WheelLines, 7)));
  EXPECT_TRUE(pointer.write(PointerSetting::Speed, pointer.desktopValue(PointerSetting::Speed, 40)));
  constexpr unsigned kUpdate = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;
  EXPECT_EQ(calls, (std::vector<SpiCall>{{SPI_SETMOUSESPEED, 0, 16, kUpdate},
                                         {SPI_SETWHEELSCROLLLINES, 7, 0, kUpdate},
                                         {SPI_SETMOUSESPEED, 0, 20, kUpdate}}));
  speedNow = 0;  // what Wine keeps: not a speed to restore
  EXPECT_EQ(pointer.read(PointerSetting::Speed), std::nullopt);
}

TEST(WinDesktopPointer, WheelLinesRoundTripThroughTheSystem) {
  WinDesktopPointer pointer;
  const auto before = pointer.read(PointerSetting::WheelLines);
  ASSERT_TRUE(before);
  const double other = *before == 7 ? 4 : 7;
  ASSERT_TRUE(pointer.write(PointerSetting::WheelLines, other));
  EXPECT_EQ(pointer.read(PointerSetting::WheelLines), other);
  EXPECT_TRUE(pointer.write(PointerSetting::WheelLines, *before));
  EXPECT_EQ(pointer.read(PointerSetting::WheelLines), before);
}

// Under Wine the layout is US: its own characters on the printed keys, the key table's names on
// the others.
TEST(WinKeyLabels, TheLayoutInForceNamesThePrintedKeys) {
  const KeyLabeler label = WinKeyLabels().current();
  const struct {
    KeyCode code;
    const char* name;
  } cases[] = {{4, "A"}, {28, "Y"}, {30, "1"}, {51, ";"}, {52, "'"}, {44, "SPACE"}, {225, "LSHIFT"}, {89, "NUMPAD1"}};
  for (const auto& c : cases) EXPECT_EQ(label(c.code), c.name) << int(c.code);
}

// The labels by position: a German layout's characters land on the US positions' codes; dead
// keys and keys printing nothing keep their names.
TEST(WinKeyLabels, LabelsFollowThePositionsScanCodes) {
  const KeyLabeler label = layoutLabels([](std::uint32_t scanCode) -> std::u16string {
    switch (scanCode) {
      case 0x15: return u"z";   // the US Y position
      case 0x2C: return u"y";   // the US Z position
      case 0x27: return u"ö";   // the US ; position
      case 0x56: return u"<";   // the ISO key
      case 0x29: return u"";    // a dead key (^) on the US ` position
      case 0x39: return u" ";
      default: return u"?";
    }
  });
  EXPECT_EQ(label(28), "Z");
  EXPECT_EQ(label(29), "Y");
  EXPECT_EQ(label(51), "Ö");
  EXPECT_EQ(label(100), "<");
  EXPECT_EQ(label(50), keyCodeName(50));
  EXPECT_EQ(label(44), "SPACE");
}

TEST(WinSystemServices, DeviceThreadsRunTimeCriticalAndTheProgramsAreTheSystems) {
  WinThreadPriority priority;
  std::string granted;
  int threadPriority = 0;
  std::thread([&] {
    granted = priority.raiseCurrentThread();
    threadPriority = GetThreadPriority(GetCurrentThread());
  }).join();
  EXPECT_EQ(threadPriority, THREAD_PRIORITY_TIME_CRITICAL) << granted;
  EXPECT_EQ(granted.rfind("time-critical", 0), 0u) << granted;

  for (const auto& [program, name] : {std::pair{ProgramLauncher::Program::Calculator, L"\\calc.exe"},
                                      std::pair{ProgramLauncher::Program::Terminal, L"\\cmd.exe"}}) {
    const std::wstring path = WinProgramLauncher::pathOf(program);
    ASSERT_TRUE(path.ends_with(name));
  }
  // Wine has no calculator of its own; its console is there.
  const std::wstring terminal = WinProgramLauncher::pathOf(ProgramLauncher::Program::Terminal);
  EXPECT_NE(GetFileAttributesW(terminal.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace kov
