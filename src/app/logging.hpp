#pragma once
// The program's logging: Qt logging categories, and the core's log sink on top of one.
//
//   kov.device   every report sent to and received from the mouse (hex), the mouse found, what
//                the device threads were granted (debug level)
//   kov.files    what the start-up did to the user's folder (debug level)
//   kov.focus    what the focus backends say of the desktop: a compositor that restarted or
//                stopped answering (debug level; platform/desktop/focus/focus_log.hpp)
//   kov.app      what the user is told on the terminal: every failure and notice of the program
//                goes through reportToUser, one line each, "kov-glide: " in front (warning
//                level, on unless QT_LOGGING_RULES="kov.app.warning=false")
//
// Debug messages are off unless --verbose is given or QT_LOGGING_RULES turns them on
// (QT_LOGGING_RULES="kov.device.debug=true"); the rules variable wins over --verbose.

#include <QLoggingCategory>

#include "core/common/log_sink.hpp"

namespace kov {

Q_DECLARE_LOGGING_CATEGORY(lcDevice)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
Q_DECLARE_LOGGING_CATEGORY(lcApp)

// The one reporter of the program's terminal lines: printf-style text, written whole as
// "kov-glide: <text>\n" on stderr (the form scripts and users read), when kov.app lets it.
void reportToUser(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --verbose: every kov category at debug level, each line with the time since start.
void enableVerboseLogging();

// The core's sink writing to one category.
class CategoryLogSink final : public LogSink {
 public:
  explicit CategoryLogSink(const QLoggingCategory& category) : category_(category) {}
  [[nodiscard]] bool enabled(LogLevel level) const override;
  void write(LogLevel level, std::string_view message) override;

 private:
  const QLoggingCategory& category_;
};

}  // namespace kov
