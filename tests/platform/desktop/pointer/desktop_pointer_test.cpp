// Each desktop family's backend against the real service of its kind, private to the test: the
// X11 libinput device property on an Xvfb's devices, GNOME's real schema over a keyfile store,
// KWin's input-device interface from a stand-in on a private session bus. Apply sets the mapped
// value on the mouse only; exit puts back the value found. And which backend a desktop gets.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/common/ini_file.hpp"
#include "desktop_services.hpp"
#include "core/device/desktop_pointer_session.hpp"
#include "platform/desktop/pointer/desktop_pointer_choice.hpp"
#include "platform/desktop/pointer/kconfig_entry.hpp"
#include "core/device/hid_backend.hpp"
#include "platform/desktop/pointer/plasma_pointer.hpp"
#include "core/settings/mouse_settings.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

// Indices count from zero, so 6 picks the seventh choice on the page.
constexpr std::uint8_t kPageSpeed7 = 6;  // the page's 7th speed: 12 on the classic scale
// 0.25 is exact in binary, so the tests can compare it with EXPECT_EQ both as a double and after a
// cast to float, with no tolerance.
constexpr double kSpeed12 = 0.25;        // ... which is libinput's 0.25

// The apply and the exit of one run, as the device link drives them.
struct ToolRun {
  // The session is handed the run's ini files and a state file named desktop-pointer.ini inside
  // this run's own TempDir. Members are built in declaration order, so folder, store and ini exist
  // before the session is built from them.
  explicit ToolRun(DesktopPointer& desktop) : session(desktop, ini, folder.file("desktop-pointer.ini")) {}
  test::TempDir folder;
  StdFileStore store;
  IniFiles ini{store};
  // Declared last, so it is built after the folder, store and ini it refers to, and destroyed
  // before them.
  DesktopPointerSession session;
};

// ---- Which backend -----------------------------------------------------------------------

TEST(DesktopPointerChoice, EachEnvironmentGetsTheBackendThatWorksThere) {
  // The three strings are the desktop, Wayland display and X display names handed to
  // chooseDesktopPointer. The four flags are the answers of the probes for the GNOME schema, KWin,
  // a reachable X server and libinput devices on it.
  struct Row {
    const char* desktop;
    const char* wayland;
    const char* display;
    bool gnomeSchema, kwin, x11Server, x11Libinput;
    DesktopPointerKind expected;
  };
  using K = DesktopPointerKind;
  // The rows show that the probes decide over the names. GNOME without its schema gets None even
  // with an X server. KDE gets Plasma only while KWin answers. An X server without libinput
  // devices falls back to X11Core.
  const Row rows[] = {
      {"GNOME", "wayland-0", "", true, false, false, false, K::Gnome},
      {"ubuntu:GNOME", "", ":0", true, false, true, true, K::Gnome},    // GNOME on X11: its daemon owns the devices
      {"GNOME", "wayland-0", ":0", false, false, true, true, K::None},  // no schema; XWayland reaches no mouse
      {"KDE", "wayland-0", ":1", false, true, true, true, K::Plasma},
      {"KDE", "wayland-0", ":1", false, false, true, true, K::None},  // KWin not answering
      {"KDE", "", ":0", false, true, true, true, K::X11Libinput},     // Plasma on X11
      {"XFCE", "", ":0", false, false, true, true, K::X11Libinput},
      {"", "", ":0", false, false, true, false, K::X11Core},  // a server without libinput devices
      {"", "", ":0", false, false, false, false, K::None},    // DISPLAY names a server that is gone
      {"sway", "wayland-1", ":0", false, false, true, true, K::None},
      {"", "", "", false, false, false, false, K::None},
  };
  for (const Row& row : rows) {
    // Each probe answers from the row's flag alone. The lambdas capture the row by reference and
    // are used only within this iteration.
    const DesktopProbes probes{[&] { return row.gnomeSchema; }, [&] { return row.kwin; }, [&] { return row.x11Server; },
                               [&] { return row.x11Libinput; }};
    // The table has no other label, so on failure the message names the row by its three strings.
    EXPECT_EQ(chooseDesktopPointer({row.desktop, row.wayland, row.display}, probes), row.expected)
        << row.desktop << " / " << row.wayland << " / " << row.display;
  }
}

// ---- X11 with libinput devices -------------------------------------------------------------

class X11Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing Xvfb skips the test. A running server without the second XTEST pointer fails it,
    // since every test below uses that device.
    if (!server.started()) GTEST_SKIP() << "Xvfb is not installed";
    devices.emplace(server.display());
    ASSERT_TRUE(devices->ready()) << "no second XTEST pointer";
  }
  // Builds the backend the way the program does, from the desktop and Wayland names plus this
  // fixture's X display. The test below shows that each call looks at the server's devices again.
  std::unique_ptr<DesktopPointer> desktopOf(const char* current, const char* wayland = "") {
    return makeDesktopPointer({current, wayland, server.display()});
  }

  test::PrivateXServer server;
  // Optional because the devices can be opened only once the server runs, which happens in SetUp.
  std::optional<test::XInputDevices> devices;
};

TEST_F(X11Desktop, TheServersDevicesDecideBetweenLibinputAndTheCorePointer) {
  EXPECT_EQ(desktopOf("")->name(), "x11-core") << "no device carries libinput's property";
  // Any device carrying libinput's property turns the choice to x11-libinput, even one whose ids
  // are not the tool's mouse.
  devices->makeLibinputMouse(devices->second(), test::kOtherVendor, test::kOtherProduct, 0.25f);
  EXPECT_EQ(desktopOf("")->name(), "x11-libinput");
  EXPECT_EQ(desktopOf("XFCE")->name(), "x11-libinput");
  EXPECT_EQ(desktopOf("sway", "wayland-1")->name(), "none");
  EXPECT_EQ(makeDesktopPointer({"", "", ""})->name(), "none");
}

TEST_F(X11Desktop, ApplySetsTheMousesOwnDeviceOnlyAndExitPutsItsSpeedBack) {
  // The first device carries the tool's mouse ids. Its -0.125 is the value restore must bring
  // back, and the second device is the control that must never change.
  devices->makeLibinputMouse(devices->first(), kVendorId, kProductId, -0.125f);
  devices->makeLibinputMouse(devices->second(), test::kOtherVendor, test::kOtherProduct, 0.5f);
  const auto desktop = desktopOf("");
  ASSERT_EQ(desktop->name(), "x11-libinput");
  ToolRun run(*desktop);
  EXPECT_TRUE(run.session.offers(PointerSetting::Speed));
  EXPECT_FALSE(run.session.offers(PointerSetting::WheelLines)) << "X has no wheel-lines setting";

  EXPECT_TRUE(run.session.set(PointerSetting::Speed, systemMouseSpeed(kPageSpeed7)));
  // The device property holds a float, so the mapped double is cast before comparing.
  EXPECT_EQ(devices->accel(devices->first()), static_cast<float>(kSpeed12));
  EXPECT_EQ(devices->accel(devices->second()), 0.5f) << "another mouse keeps its speed";
  // set refuses a setting the backend does not offer, rather than storing it.
  EXPECT_FALSE(run.session.set(PointerSetting::WheelLines, 5));

  run.session.restore();
  EXPECT_EQ(devices->accel(devices->first()), -0.125f);
  EXPECT_EQ(devices->accel(devices->second()), 0.5f);
}

TEST_F(X11Desktop, WithoutTheMousesDeviceNothingIsOfferedOrChanged) {
  // Only a device with other ids has libinput's property. The backend is therefore x11-libinput,
  // but it finds no mouse of its own: nothing is offered, set fails, and the other device keeps
  // 0.5.
  devices->makeLibinputMouse(devices->second(), test::kOtherVendor, test::kOtherProduct, 0.5f);
  const auto desktop = desktopOf("");
  ToolRun run(*desktop);
  EXPECT_FALSE(run.session.offers(PointerSetting::Speed));
  EXPECT_FALSE(run.session.set(PointerSetting::Speed, 18));
  EXPECT_EQ(devices->accel(devices->second()), 0.5f);
}

TEST_F(X11Desktop, TheCorePointerFallbackRestoresTheServersAcceleration) {
  const auto desktop = desktopOf("");
  ASSERT_EQ(desktop->name(), "x11-core");
  // Read before any session exists, so before is the server's own acceleration that restore must
  // match.
  const auto before = desktop->read(PointerSetting::Speed);
  ASSERT_TRUE(before);
  ToolRun run(*desktop);
  EXPECT_TRUE(run.session.set(PointerSetting::Speed, 18));
  // On the core pointer, read reports the server's acceleration: speed 18 reads back as 3.6.
  EXPECT_DOUBLE_EQ(*desktop->read(PointerSetting::Speed), 3.6);
  run.session.restore();
  EXPECT_DOUBLE_EQ(*desktop->read(PointerSetting::Speed), *before);
}

// ---- GNOME ---------------------------------------------------------------------------------

// GSettings picks its store once per process: the keyfile store in a folder of the suite's own,
// set before the first use.
class GnomeDesktop : public ::testing::Test {
 protected:
  // Runs once, before any test of the suite touches GSettings. The keyfile backend keeps its file
  // under XDG_CONFIG_HOME in glib-2.0/settings, which is made here, and XDG_CURRENT_DESKTOP makes
  // ofThisProcess report GNOME.
  static void SetUpTestSuite() {
    home_ = new QTemporaryDir();
    qputenv("XDG_CONFIG_HOME", home_->path().toUtf8());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    QDir().mkpath(home_->filePath("glib-2.0/settings"));
  }
  // Deleting the QTemporaryDir removes the folder with the keyfile in it.
  static void TearDownTestSuite() { delete home_; }

  [[nodiscard]] static QString keyfile() { return home_->filePath("glib-2.0/settings/keyfile"); }
  static void writeKeyfile(const char* text) {
    QFile file(keyfile());
    // A failed ASSERT here returns from this helper only; the calling test goes on and fails on
    // the values it then reads.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // The speed as the settings store holds it on disk.
  [[nodiscard]] static std::optional<double> storedSpeed() {
    // Finds the mouse group, then the first "\nspeed=" at or after it. With either one missing the
    // result is nullopt.
    const std::string text = test::readFile(keyfile().toStdString());
    const auto group = text.find("[org/gnome/desktop/peripherals/mouse]");
    const auto key = text.find("\nspeed=", group);
    if (group == std::string::npos || key == std::string::npos) return std::nullopt;
    // 7 is the length of "\nspeed=". std::stod stops at the end of the number, so
    // "-0.375\nnatural-scroll=true" gives -0.375.
    return std::stod(text.substr(key + 7));
  }

  static inline QTemporaryDir* home_ = nullptr;
};

TEST_F(GnomeDesktop, ApplyStoresTheMappedSpeedInGnomesMouseSchemaAndExitPutsTheOldOneBack) {
  writeKeyfile("[org/gnome/desktop/peripherals/mouse]\nspeed=-0.375\nnatural-scroll=true\n");
  // The environment was set in SetUpTestSuite, so this goes through the same choice a real start
  // would make.
  const auto desktop = makeDesktopPointer(DesktopEnvironment::ofThisProcess());
  ASSERT_EQ(desktop->name(), "gnome");
  ToolRun run(*desktop);
  EXPECT_FALSE(run.session.offers(PointerSetting::WheelLines)) << "GNOME has no wheel-lines setting";

  EXPECT_TRUE(run.session.set(PointerSetting::Speed, systemMouseSpeed(kPageSpeed7)));
  EXPECT_EQ(storedSpeed(), kSpeed12);
  run.session.restore();
  EXPECT_EQ(storedSpeed(), -0.375);
  // Writing the speed keeps the group's other keys.
  EXPECT_NE(test::readFile(keyfile().toStdString()).find("natural-scroll=true"), std::string::npos);
}

// ---- KDE Plasma (Wayland) ----------------------------------------------------------------------

class PlasmaDesktop : public ::testing::Test {
 protected:
  // Starts a private bus with the KOV_KWIN_STAND_IN program on it. DBUS_SESSION_BUS_ADDRESS points
  // there only if the bus came up; otherwise the unreachable address from the test main stays.
  static void SetUpTestSuite() {
    bus_ = new test::PrivateSessionBus(QStringLiteral(KOV_KWIN_STAND_IN));
    if (bus_->started()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
  }
  static void TearDownTestSuite() { delete bus_; }
  // Fails each test with the bus's error when the bus did not start, instead of skipping it.
  void SetUp() override { ASSERT_TRUE(bus_->started()) << bus_->error().toStdString(); }

  // A device's property, read by the test itself over the bus.
  static QVariant deviceProperty(const char* sysName, const char* name) {
    // Goes through the standard Properties.Get call on the device's object path, apart from the
    // backend under test. A failed call gives no arguments, hence an invalid variant that reads as
    // 0.
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.kde.KWin", QStringLiteral("/org/kde/KWin/InputDevice/") + sysName,
                                       "org.freedesktop.DBus.Properties", "Get");
    call << QStringLiteral("org.kde.KWin.InputDevice") << QString::fromLatin1(name);
    const QDBusMessage reply = bus().call(call);
    return reply.arguments().value(0).value<QDBusVariant>().variant();
  }
  // Connects by address under one connection name; Qt hands back the already open connection of
  // that name on later calls.
  static QDBusConnection bus() { return QDBusConnection::connectToBus(bus_->address(), "kov-test"); }

  static inline test::PrivateSessionBus* bus_ = nullptr;
  test::TempDir config;
};

TEST_F(PlasmaDesktop, KDEOnWaylandGetsKWinsInputDevices) {
  // With KDE and a Wayland display, the KWin probe reaches the service on the private bus.
  EXPECT_EQ(makeDesktopPointer({"KDE", "wayland-0", ""})->name(), "plasma");
}

TEST_F(PlasmaDesktop, ApplySetsTheMousesKWinDeviceAndItsKcminputrcEntryAndExitPutsTheSpeedBack) {
  const std::string rc = config.file("kcminputrc");
  // The seeded group belongs to event7's device, whose name it carries. The mouse's own device,
  // event3, has no group yet.
  test::writeFile(rc,
                  "[Keyboard]\nNumLock=0\n\n[Libinput][1133][49271][Logitech USB Optical Mouse]\n"
                  "PointerAcceleration=0.300\n");
  // Built directly on the private bus and this file, not through makeDesktopPointer.
  PlasmaPointer desktop(bus(), QString::fromStdString(rc));
  ToolRun run(desktop);
  ASSERT_TRUE(run.session.offers(PointerSetting::Speed));
  ASSERT_TRUE(run.session.offers(PointerSetting::WheelLines));

  EXPECT_TRUE(run.session.set(PointerSetting::Speed, systemMouseSpeed(kPageSpeed7)));
  EXPECT_TRUE(run.session.set(PointerSetting::WheelLines, wheelScrollLines(5)));  // 6 lines
  EXPECT_EQ(deviceProperty("event3", "pointerAcceleration").toDouble(), kSpeed12);
  EXPECT_EQ(deviceProperty("event3", "scrollFactor").toDouble(), 2.0);
  // event4 carries event3's vendor and product but is no pointer, and event7 is another mouse.
  // Both keep the service's starting 0.3 and 1.0.
  for (const char* other : {"event4", "event7"}) {
    EXPECT_EQ(deviceProperty(other, "pointerAcceleration").toDouble(), 0.3) << other;
    EXPECT_EQ(deviceProperty(other, "scrollFactor").toDouble(), 1.0) << other;
  }
  // A new group for event3's device is appended after a blank line, and the seeded text stays byte
  // for byte.
  EXPECT_EQ(test::readFile(rc),
            "[Keyboard]\nNumLock=0\n\n[Libinput][1133][49271][Logitech USB Optical Mouse]\nPointerAcceleration=0.300\n"
            "\n[Libinput][6392][4742][Orvel Q512R Gaming Mouse]\nPointerAcceleration=0.250\nScrollFactor=2\n");

  // Exit restores the speed only: 0.3 is what event3 held before the apply. The scroll factor
  // stays 2 both on the device and in the file.
  run.session.restore();
  EXPECT_EQ(deviceProperty("event3", "pointerAcceleration").toDouble(), 0.3);
  EXPECT_EQ(deviceProperty("event3", "scrollFactor").toDouble(), 2.0) << "wheel lines stay as applied";
  // The speed is written back in place inside the mouse's group, so only that group's text is
  // checked.
  EXPECT_NE(test::readFile(rc).find("[Libinput][6392][4742][Orvel Q512R Gaming Mouse]\nPointerAcceleration=0.300\n"
                                    "ScrollFactor=2\n"),
            std::string::npos);
}

// ---- kcminputrc text -------------------------------------------------------------------------

TEST(KConfigEntry, SetsOneEntryAndKeepsEverythingElse) {
  const std::string header = "[Libinput][6392][4742][Mouse]";
  struct Case {
    const char* what;
    const char* before;
    const char* after;
  };
  // The cases cover each place the entry can go. A new file; a new group after a blank line; a
  // value replaced in place, with the spaces around '=' dropped; a key added after the group's
  // last entry but before the blank line that ends it. The last case is a group whose name merely
  // begins like the header, which is left alone.
  const Case cases[] = {
      {"new file", "", "[Libinput][6392][4742][Mouse]\nScrollFactor=2\n"},
      {"new group after others", "[Keyboard]\nNumLock=0",
       "[Keyboard]\nNumLock=0\n\n[Libinput][6392][4742][Mouse]\nScrollFactor=2\n"},
      {"value replaced in place", "[Libinput][6392][4742][Mouse]\nScrollFactor = 1\nNaturalScroll=true\n",
       "[Libinput][6392][4742][Mouse]\nScrollFactor=2\nNaturalScroll=true\n"},
      {"key added after the group's last entry",
       "[Libinput][6392][4742][Mouse]\nPointerAcceleration=0.3\n\n[Mouse]\nScrollFactorX=5\n",
       "[Libinput][6392][4742][Mouse]\nPointerAcceleration=0.3\nScrollFactor=2\n\n[Mouse]\nScrollFactorX=5\n"},
      {"another device's group untouched", "[Libinput][6392][4742][Mouse Keyboard]\nScrollFactor=1\n",
       "[Libinput][6392][4742][Mouse Keyboard]\nScrollFactor=1\n\n[Libinput][6392][4742][Mouse]\nScrollFactor=2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(withKConfigEntry(c.before, header, "ScrollFactor", "2"), c.after) << c.what;

  EXPECT_EQ(kconfigGroupHeader({"Libinput", "6392", "4742", "Mouse"}), header);
  // Names with a bracket, a backslash, a leading space, or no characters at all give no header.
  for (const char* name : {"Bad]Name", "[x", "back\\slash", " padded", ""})
    EXPECT_FALSE(kconfigGroupHeader({"Libinput", name})) << name;
}

}  // namespace
}  // namespace kov
