/*
 * Forwards each send and read to the inner collection, then, only when the sink has Debug enabled,
 * logs the outcome as hex after the collection's name, returning the inner result unchanged.
 */
#include "core/device/logged_collection.hpp"

#include <algorithm>

#include "core/common/text.hpp"

namespace kov {

bool LoggedCollection::sendFeatureReport(std::span<const std::uint8_t> report) {
  // Sending first lets the log line mark a refused report.
  const bool sent = inner_.sendFeatureReport(report);
  if (sink_.enabled(LogLevel::Debug))
    sink_.write(LogLevel::Debug, name_ + ": feature report " + hexBytes(report) + (sent ? "" : " (refused)"));
  return sent;
}

InputRead LoggedCollection::readInputReport(std::span<std::uint8_t> buffer) {
  const InputRead read = inner_.readInputReport(buffer);
  if (!sink_.enabled(LogLevel::Debug)) return read;
  switch (read.status) {
    case InputRead::Status::Report:
      // The length is capped at the buffer size so first() stays inside the span.
      sink_.write(LogLevel::Debug,
                  name_ + ": input report " + hexBytes(buffer.first(std::min(read.length, buffer.size()))));
      break;
    case InputRead::Status::Gone:
      sink_.write(LogLevel::Debug, name_ + ": device gone");
      break;
    case InputRead::Status::Failed:
      sink_.write(LogLevel::Debug, name_ + ": read failed");
      break;
    // A cancel is the normal way to stop, so nothing is logged.
    case InputRead::Status::Cancelled:
      break;
  }
  return read;
}

}  // namespace kov
