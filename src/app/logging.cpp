#include "app/logging.hpp"

namespace kov {

Q_LOGGING_CATEGORY(lcDevice, "kov.device", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "kov.files", QtInfoMsg)

void enableVerboseLogging() {
  QLoggingCategory::setFilterRules(QStringLiteral("kov.*.debug=true"));
  // QT_MESSAGE_PATTERN, when set, still wins.
  qSetMessagePattern(QStringLiteral("%{time process} %{if-category}%{category}: %{endif}%{message}"));
}

bool CategoryLogSink::enabled(LogLevel level) const {
  switch (level) {
    case LogLevel::Debug: return category_.isDebugEnabled();
    case LogLevel::Info: return category_.isInfoEnabled();
    case LogLevel::Warning: return category_.isWarningEnabled();
  }
  return false;
}

void CategoryLogSink::write(LogLevel level, std::string_view message) {
  const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  switch (level) {
    case LogLevel::Debug: qCDebug(category_).noquote() << text; break;
    case LogLevel::Info: qCInfo(category_).noquote() << text; break;
    case LogLevel::Warning: qCWarning(category_).noquote() << text; break;
  }
}

}  // namespace kov
