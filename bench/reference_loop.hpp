#pragma once
// The playback loop built the old way, kept only as the benchmarks' point of comparison: two
// threads that poll every 2 ms, flags instead of a wait, and relative sleeps after each step.
// Only what the benchmarks use is here: user macros by their repeat rule, nothing else.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "core/device/device_workers.hpp"

namespace kov::bench {

class ReferenceWorkers {
 public:
  explicit ReferenceWorkers(DeviceLinkState state) : state_(state) {}
  ~ReferenceWorkers() { stop(); }
  ReferenceWorkers(const ReferenceWorkers&) = delete;
  ReferenceWorkers& operator=(const ReferenceWorkers&) = delete;

  void start(HidCollection* reader, std::size_t inputReportLength);
  // Call while idle: a running macro plays on to its end.
  void stop();
  [[nodiscard]] bool busy() const { return triggerPending_.load() != 0; }

 private:
  void listen(HidCollection& reader, std::size_t length);
  void execute();
  void playMacro(const MacroRecord& record, int passes);
  void sendStep(KeyCode code, std::uint8_t type);
  void releaseAll();

  DeviceLinkState state_;
  std::atomic<bool> quit_{false};
  std::atomic<int> triggerPending_{0};
  std::atomic<int> stopRequested_{0};
  std::atomic<std::uint8_t> triggerCode_{0};
  HidCollection* reader_ = nullptr;
  HeldKeys heldKeys_{};
  std::uint8_t mouseButtonState_ = kMouseButtonsReleased;
  std::jthread executor_;
  std::jthread listener_;
};

}  // namespace kov::bench
