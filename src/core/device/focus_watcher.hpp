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

#include "core/settings/language.hpp"
#include "core/settings/language_texts.hpp"

namespace kov {

// An application with a window open now, as the list of applications to link offers it.
struct OpenApplication {
  std::string appId;  // the id a link stores (isValidAppId)
  std::string name;   // as the desktop shows it (a window title where there is no better one)
  friend bool operator==(const OpenApplication&, const OpenApplication&) = default;
};

// Whether profiles can follow the application in front here.
enum class FocusState {
  Ready,          // the backend sees the application in front
  NeedsEnabling,  // it could, once the user turns something on (hint says what)
  Unavailable,    // nothing can see it here
};

class FocusWatcher {
 public:
  virtual ~FocusWatcher() = default;
  // "x11", "sway", ...; "none" where the focused window cannot be seen. For logs; the user
  // sees displayName.
  [[nodiscard]] virtual std::string_view name() const = 0;
  [[nodiscard]] virtual bool available() const = 0;
  // The backend as people call it (the desktop's own name for itself), the same in every language.
  [[nodiscard]] virtual std::string_view displayName() const { return name(); }
  [[nodiscard]] virtual FocusState readiness() const {
    return available() ? FocusState::Ready : FocusState::Unavailable;
  }
  // What the user is told while the state is not Ready, one line each, in `language`: what to
  // turn on, or why nothing here can follow the application in front.
  [[nodiscard]] virtual std::vector<std::string_view> hint(Language language) const {
    if (readiness() == FocusState::Ready) return {};
    return {resources(language).appList.noBackend};
  }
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
