#pragma once
// The application in front, for profiles linked to applications. One backend per desktop
// family, chosen once at start-up like the desktop pointer. Backends are event-driven (they
// never poll), and what they report comes from outside the process: ids are bounded and checked
// (isValidAppId) before they reach the listener, and a burst of focus changes reaches it as its
// last state.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// An application with a window open now, as the list of applications to link offers it.
struct OpenApplication {
  std::string appId;  // the id a link stores (isValidAppId)
  std::string name;   // as the desktop shows it (a window title where there is no better one)
  friend bool operator==(const OpenApplication&, const OpenApplication&) = default;
};

class FocusWatcher {
 public:
  virtual ~FocusWatcher() = default;
  // "x11", "sway", ...; "none" where the focused window cannot be seen.
  [[nodiscard]] virtual std::string_view name() const = 0;
  [[nodiscard]] virtual bool available() const = 0;
  // The ids of the application in front, most specific first (empty when nothing has the focus),
  // called on the thread that made the watcher whenever it changes, and once with the current
  // state when set.
  using Listener = std::function<void(std::vector<std::string> appIds)>;
  virtual void setListener(Listener listener) = 0;
  // The applications with windows open now, each once.
  [[nodiscard]] virtual std::vector<OpenApplication> openApplications() = 0;
};

class NoFocusWatcher : public FocusWatcher {
 public:
  [[nodiscard]] std::string_view name() const override { return "none"; }
  [[nodiscard]] bool available() const override { return false; }
  void setListener(Listener) override {}
  [[nodiscard]] std::vector<OpenApplication> openApplications() override { return {}; }
};

}  // namespace kov
