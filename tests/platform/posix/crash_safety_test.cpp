// The settings file must survive the program being killed at any moment: after every kill it
// holds either the old or the new content of each save, is fully parseable, and keeps every
// section and foreign line it had.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "core/common/ini_file.hpp"
#include "core/common/text.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

constexpr const char* kKeys[] = {"K0", "K1",        "K2",           "K3",          "K4",
                                 "K5", "DPI_LEVEL", "WHEEL_STATUS", "MACRO_MODE2", "FIRE_TIME"};
constexpr const char* kByteKeys[] = {"DPI_SET0",   "DPI_SET1",  "DPI_SET2",    "DPI_SET3",
                                     "LED_STATUS", "DPI_SPEED", "WHEEL_SPEED", "USB_SPEED"};

pid_t startSaveLoop(const std::string& file, long firstGeneration) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string generation = std::to_string(firstGeneration);
    execl(KOV_SAVE_LOOP, KOV_SAVE_LOOP, file.c_str(), generation.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Checks one section's keys all carry one generation; returns it.
long sectionGeneration(const IniDocument& doc, const std::string& section) {
  const auto first = doc.find(section, "K0");
  EXPECT_TRUE(first.has_value()) << section;
  if (!first) return -1;
  const long g = parseDecimal(*first);
  for (const char* key : kKeys) {
    const auto value = doc.find(section, key);
    EXPECT_TRUE(value && parseDecimal(*value) == g) << section << "/" << key;
  }
  for (const char* key : kByteKeys) {
    const auto value = doc.find(section, key);
    EXPECT_TRUE(value && parseDecimal(*value) == (g & 0xFF)) << section << "/" << key;
  }
  return g;
}

TEST(CrashSafety, ConfigFileIsAlwaysWholeAfterSigkill) {
  test::TempDir dir;
  const std::string file = dir.file("config.ini");
  std::string initial = "; written by hand\n[Init]\nCurConfig=0\nVER_SEL=1\n";
  for (int n = 1; n <= 5; ++n) {
    initial += "[Config" + std::to_string(n) + "]\n";
    for (const char* key : kKeys) initial += std::string(key) + "=0\n";
    for (const char* key : kByteKeys) initial += std::string(key) + "=0\n";
  }
  initial += "[CfgReset2]\nK0=7\n";
  test::writeFile(file, initial);

  PosixFileStore store;
  IniFiles ini(store);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 15000);
  std::uniform_int_distribution<int> longDelayMicros(20000, 60000);
  long lastGeneration = 0;
  for (int round = 0; round < 150; ++round) {
    const pid_t pid = startSaveLoop(file, lastGeneration + 1);
    ASSERT_GT(pid, 0);
    // Mostly short lives, so kills land in every phase of a save; every tenth a longer one, so
    // that saves also complete on a loaded machine.
    const int micros = round % 10 == 9 ? longDelayMicros(random) : delayMicros(random);
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself: " << status;

    const std::string text = test::readFile(file);
    ASSERT_EQ(text.rfind("; written by hand\n[Init]\n", 0), 0u) << "round " << round;
    const IniDocument doc = IniDocument::fromBytes(text);
    ASSERT_EQ(doc.get("CfgReset2", "K0", 5), "7");
    ASSERT_EQ(doc.get("Init", "VER_SEL", 5), "1");
    long newest = 0;
    for (int n = 1; n <= 5; ++n) newest = std::max(newest, sectionGeneration(doc, "Config" + std::to_string(n)));
    ASSERT_FALSE(::testing::Test::HasFailure()) << "round " << round << ":\n" << text;
    // A save that completed before the kill is never lost.
    ASSERT_GE(newest, lastGeneration);
    lastGeneration = newest;
  }
  EXPECT_GT(lastGeneration, 0) << "the loop never completed a save";
}

}  // namespace
}  // namespace kov
