// The device threads' way to realtime: the scheduler directly, else RealtimeKit, else a plain
// thread; never realtime without the runtime limit; the timer slack in every case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/realtime/realtime_threads.hpp"

namespace kov {
namespace {

// One fallback scenario: the fake result of each of the four steps, the steps expected to run in
// order, and the summary raiseThread must return.
struct Case {
  const char* name;
  std::string slack, limit, direct, kit;  // what each step returns ("" = it worked)
  std::vector<std::string> expectedSteps;
  std::string expectedGrant;
};

// In the cases, a failing limit step stops the chain before any realtime attempt. A failing slack
// step changes only the summary's last part. The kit step runs only after the direct step fails.
TEST(RealtimeThreads, FallsBackInOrderAndSaysWhatWasGranted) {
  const std::vector<Case> cases{
      {"root or CAP_SYS_NICE",
       "",
       "",
       "",
       "",
       {"slack", "limit", "direct"},
       "realtime, SCHED_RR priority 1 (sched_setscheduler); timer slack 1 us"},
      {"a desktop with RealtimeKit",
       "",
       "",
       "Operation not permitted",
       "",
       {"slack", "limit", "direct", "kit"},
       "realtime, SCHED_RR priority 1 (RealtimeKit); timer slack 1 us"},
      {"neither",
       "",
       "",
       "Operation not permitted",
       "no system bus",
       {"slack", "limit", "direct", "kit"},
       "plain thread (sched_setscheduler: Operation not permitted; RealtimeKit: no system bus); timer slack 1 us"},
      {"no runtime limit, no realtime",
       "",
       "Operation not permitted",
       "",
       "",
       {"slack", "limit"},
       "plain thread (RLIMIT_RTTIME: Operation not permitted); timer slack 1 us"},
      {"timer slack refused",
       "Invalid argument",
       "",
       "",
       "",
       {"slack", "limit", "direct"},
       "realtime, SCHED_RR priority 1 (sched_setscheduler); timer slack unchanged (Invalid argument)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> steps;
    // Builds a step that records its name in `steps` when called and returns the scripted result,
    // so the test sees both the order and which steps were skipped.
    const auto step = [&steps](const char* name, std::string result) {
      return [&steps, name, result] {
        steps.emplace_back(name);
        return result;
      };
    };
    // The four steps are given in the order slack, limit, direct, kit, matching the Case fields.
    const RealtimeSteps fake{step("slack", c.slack), step("limit", c.limit), step("direct", c.direct),
                             step("kit", c.kit)};
    EXPECT_EQ(raiseThread(fake), c.expectedGrant);
    // Compares the whole call sequence, so an extra or skipped step fails as surely as a wrong
    // order.
    EXPECT_EQ(steps, c.expectedSteps);
  }
}

}  // namespace
}  // namespace kov
