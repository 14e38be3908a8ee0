/*
 * Defines the program's Qt logging categories, the single reporter of user-facing stderr lines,
 * the --verbose switch, and a LogSink mapping the core's three levels onto one Qt category.
 * reportToUser formats a whole line before writing it once.
 */
#include "app/logging.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace kov {

// Each category starts with info and above enabled and debug off, until filter rules change it.
Q_LOGGING_CATEGORY(lcDevice, "kov.device", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "kov.files", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "kov.app", QtInfoMsg)

void reportToUser(const char* format, ...) {
  // Gated on kov.app's warning level, so logging rules can silence every user line.
  if (!lcApp().isWarningEnabled()) return;
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The first vsnprintf consumes args, so a copy is kept for the second pass.
  va_copy(again, args);
  // A null buffer only measures: "x=%d" with 42 gives 4, the line grows from 11 to 16 bytes for
  // the terminator, then is trimmed to 15.
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string line = "kov-glide: ";
  // On an empty result or a formatting error the line is the prefix alone.
  if (length > 0) {
    const std::size_t prefix = line.size();
    line.resize(prefix + static_cast<std::size_t>(length) + 1);
    (void)std::vsnprintf(line.data() + prefix, static_cast<std::size_t>(length) + 1, format, again);
    line.resize(prefix + static_cast<std::size_t>(length));
  }
  va_end(again);
  line += '\n';
  // One write per line: lines from two threads never interleave.
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
}

void enableVerboseLogging() {
  QLoggingCategory::setFilterRules(QStringLiteral("kov.*.debug=true"));
  // QT_MESSAGE_PATTERN, when set, still wins.
  qSetMessagePattern(QStringLiteral("%{time process} %{if-category}%{category}: %{endif}%{message}"));
}

bool CategoryLogSink::enabled(LogLevel level) const {
  switch (level) {
    case LogLevel::Debug:
      return category_.isDebugEnabled();
    case LogLevel::Info:
      return category_.isInfoEnabled();
    case LogLevel::Warning:
      return category_.isWarningEnabled();
  }
  // Reached only for a value outside the three listed levels.
  return false;
}

void CategoryLogSink::write(LogLevel level, std::string_view message) {
  const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  switch (level) {
    case LogLevel::Debug:
      // noquote writes the text without the quotes QDebug adds to strings.
      qCDebug(category_).noquote() << text;
      break;
    case LogLevel::Info:
      qCInfo(category_).noquote() << text;
      break;
    case LogLevel::Warning:
      qCWarning(category_).noquote() << text;
      break;
  }
}

}  // namespace kov
