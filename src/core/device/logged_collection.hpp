#pragma once
// A HID collection that writes every report passing through it to a log sink, as hex, before
// handing it on: with the sink enabled a user can attach the mouse's whole conversation to a
// bug report. Disabled, it costs one check per report.

#include <string>

#include "core/common/log_sink.hpp"
#include "core/device/hid_backend.hpp"

namespace kov {

class LoggedCollection final : public HidCollection {
 public:
  // `name` tells the collections apart in the log ("read", "write").
  LoggedCollection(HidCollection& inner, LogSink& sink, std::string name)
      : inner_(inner), sink_(sink), name_(std::move(name)) {}

  [[nodiscard]] bool sendFeatureReport(std::span<const std::uint8_t> report) override;
  [[nodiscard]] InputRead readInputReport(std::span<std::uint8_t> buffer) override;
  void cancelRead() override { inner_.cancelRead(); }

 private:
  HidCollection& inner_;
  LogSink& sink_;
  std::string name_;
};

}  // namespace kov
