#pragma once
// The application in front on GNOME Shell (Wayland and X11): the tool's shell extension
// (focus@kov-glide.github.io, shipped in the package) calls the tool's focus service under the
// tool's well-known bus name on every focus change. The service takes reports only from the
// shell's bus name, and from the new shell's when it restarts (Alt+F2 r, a crash). The extension
// must be enabled once; state() says whether it is and how.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

#include "core/device/focus_watcher.hpp"
#include "platform/desktop/focus/dbus_focus_reports.hpp"

namespace kov {

class GnomeFocusWatcher : public QObject, public FocusWatcher {
  Q_OBJECT
 public:
  static constexpr const char* kExtensionUuid = "focus@kov-glide.github.io";
  static constexpr const char* kBusName = "io.github.kov_glide.KovGlide";

  enum class State { Ready, NoShell, NotInstalled, NotEnabled, NameTaken };

  explicit GnomeFocusWatcher(QDBusConnection bus, QObject* parent = nullptr);
  ~GnomeFocusWatcher() override;

  [[nodiscard]] std::string_view name() const override { return "gnome"; }
  [[nodiscard]] bool available() const override { return state_ == State::Ready; }
  [[nodiscard]] std::string_view displayName() const override { return "GNOME Shell"; }
  // Not ready: the shell's focus extension is not on yet, which the user can change.
  [[nodiscard]] FocusState readiness() const override {
    return available() ? FocusState::Ready : FocusState::NeedsEnabling;
  }
  [[nodiscard]] std::vector<std::string_view> hint(Language language) const override;
  [[nodiscard]] State state() const { return state_; }
  void setListener(Listener listener) override;
  // The shell does not list its windows to other programs; the list offers what it has seen
  // (the latest DBusFocusReports::kMaxSeen).
  [[nodiscard]] std::vector<OpenApplication> openApplications() override;

 private:
  void shellRestarted(const QString& owner);

  QDBusConnection bus_;
  std::unique_ptr<DBusFocusReports> reports_;
  Listener listener_;
  State state_ = State::NoShell;
  bool ownsName_ = false;
};

}  // namespace kov
