#pragma once
// Where the core writes what a user can attach to a bug report (every report the mouse was sent
// or sent back, what the device threads were granted). The Qt layers give it a Qt logging
// category; nothing is formatted unless the sink wants that level. Implementations may be
// called from any thread.

#include <string_view>

namespace kov {

enum class LogLevel { Debug, Info, Warning };

class LogSink {
 public:
  virtual ~LogSink() = default;
  [[nodiscard]] virtual bool enabled(LogLevel level) const = 0;
  virtual void write(LogLevel level, std::string_view message) = 0;
};

// Writes message when the sink is there and wants the level.
inline void logTo(LogSink* sink, LogLevel level, std::string_view message) {
  if (sink != nullptr && sink->enabled(level)) sink->write(level, message);
}

}  // namespace kov
