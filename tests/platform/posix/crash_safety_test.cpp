// The settings file must survive the program being killed at any moment: after every kill it
// holds either the old or the new content of each save, is fully parseable, and keeps every
// section and foreign line it had.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/common/ini_file.hpp"
#include "core/common/text.hpp"
#include "core/settings/change_journal.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

// kKeys carry the whole generation number in each ConfigN section, while kByteKeys are checked
// against its low byte only; for generation 300, K0 must read 300 and DPI_SET0 must read 44.
constexpr const char* kKeys[] = {"K0", "K1",        "K2",           "K3",          "K4",
                                 "K5", "DPI_LEVEL", "WHEEL_STATUS", "MACRO_MODE2", "FIRE_TIME"};
constexpr const char* kByteKeys[] = {"DPI_SET0",   "DPI_SET1",  "DPI_SET2",    "DPI_SET3",
                                     "LED_STATUS", "DPI_SPEED", "WHEEL_SPEED", "USB_SPEED"};

// Forks and execs the KOV_SAVE_LOOP program with the file and the first generation; if exec fails
// the child exits with 127, which the caller's WIFSIGNALED check then catches instead of a kill.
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
  // K0 fixes the generation every other key in the section must match, so a section left half from
  // one save and half from another fails.
  const auto first = doc.find(section, "K0");
  EXPECT_TRUE(first.has_value()) << section;
  // Returns -1 after a missing K0 so the caller's max still works; the EXPECT above has already
  // marked the test failed.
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

// Starts from a file with a hand-written comment, [Init], five Config sections and a CfgReset2
// section, then runs 150 rounds of starting the save loop, killing it and checking what is left.
TEST(CrashSafety, ConfigFileIsAlwaysWholeAfterSigkill) {
  test::TempDir dir;
  const std::string file = dir.file("config.ini");
  std::string initial = "; written by hand\n[Init]\nCurConfig=0\nVER_SEL=1\n";
  for (int n = 1; n <= 5; ++n) {
    initial += "[Config" + std::to_string(n) + "]\n";
    for (const char* key : kKeys) initial += std::string(key) + "=0\n";
    for (const char* key : kByteKeys) initial += std::string(key) + "=0\n";
  }
  // CfgReset2 and its K0=7 must come through every save unchanged, as must VER_SEL in [Init].
  initial += "[CfgReset2]\nK0=7\n";
  test::writeFile(file, initial);

  PosixFileStore store;
  IniFiles ini(store);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 15000);
  std::uniform_int_distribution<int> longDelayMicros(20000, 60000);
  long lastGeneration = 0;
  for (int round = 0; round < 150; ++round) {
    // Each round starts from the newest generation found so far, so generations only rise and any
    // loss shows as newest falling below lastGeneration.
    const pid_t pid = startSaveLoop(file, lastGeneration + 1);
    ASSERT_GT(pid, 0);
    // Mostly short lives, so kills land in every phase of a save; every tenth a longer one, so
    // that saves also complete on a loaded machine.
    const int micros = round % 10 == 9 ? longDelayMicros(random) : delayMicros(random);
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    // SIGKILL cannot be caught, so the loop gets no chance to finish the write it is in.
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself: " << status;

    const std::string text = test::readFile(file);
    // rfind with start position 0 only matches at the very beginning, so this checks the file
    // still opens with the hand-written comment followed by [Init].
    ASSERT_EQ(text.rfind("; written by hand\n[Init]\n", 0), 0u) << "round " << round;
    const IniDocument doc = IniDocument::fromBytes(text);
    ASSERT_EQ(doc.get("CfgReset2", "K0", 5), "7");
    ASSERT_EQ(doc.get("Init", "VER_SEL", 5), "1");
    long newest = 0;
    // Each section only has to agree with itself, not with the others; the newest of the five
    // counts as the latest saved generation.
    for (int n = 1; n <= 5; ++n) newest = std::max(newest, sectionGeneration(doc, "Config" + std::to_string(n)));
    // sectionGeneration reports through EXPECT, so HasFailure stops here at the first bad round
    // and prints the whole file.
    ASSERT_FALSE(::testing::Test::HasFailure()) << "round " << round << ":\n" << text;
    // A save that completed before the kill is never lost.
    ASSERT_GE(newest, lastGeneration);
    lastGeneration = newest;
  }
  // Fails if no loop ever lived long enough to finish a save, since the kill checks would then
  // prove nothing.
  EXPECT_GT(lastGeneration, 0) << "the loop never completed a save";
}

// ---- One change to two files ----------------------------------------------------------------

pid_t startChangeLoop(const std::string& folder, long firstGeneration, long killAfterWrites = 0) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string generation = std::to_string(firstGeneration);
    const std::string killAfter = std::to_string(killAfterWrites);
    // With no kill count, the third argument is the null pointer, which ends the list early, so
    // the loop receives only the folder and the first generation.
    execl(KOV_CHANGE_LOOP, KOV_CHANGE_LOOP, folder.c_str(), generation.c_str(),
          killAfterWrites > 0 ? killAfter.c_str() : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The generation each of the two files holds, after the start-up's recovery.
struct Pair {
  long macros = -1;
  long config = -1;
  // The files recovery put back; the test expects them in the order passed to begin, the macro
  // file first.
  std::vector<std::string> restored;
};
// Does what a start would: runs the journal's recovery first, then reads each file's generation,
// so the values are those left after any undo.
Pair recoverPair(const test::TempDir& dir) {
  PosixFileStore store;
  IniFiles ini(store);
  ChangeJournal journal(store, changeJournalPath(dir.path().string()));
  Pair pair;
  pair.restored = journal.recover().restored;
  pair.macros = parseDecimal(ini.getString(dir.file("Macro_EN.dat"), "Macros", "generation", 12));
  pair.config = parseDecimal(ini.getString(dir.file("config.ini"), "Init", "generation", 12));
  return pair;
}

void writeGeneration0(const test::TempDir& dir) {
  test::writeFile(dir.file("Macro_EN.dat"), "[Macros]\nmacroNum=0\ngeneration=0\n");
  test::writeFile(dir.file("config.ini"), "[Init]\nCurConfig=1\ngeneration=0\n");
}

// Each case kills the loop right after a chosen count of file replacements in its first change; in
// every case recovery must bring both files back to generation 0, name both, and remove the
// journal.
TEST(CrashSafety, AKillAtAnyWriteOfAChangeToTwoFilesLeavesNeitherHalf) {
  const struct {
    long killAfter;
    const char* when;
  } cases[] = {
      {1, "the journal written, neither file"},
      {2, "between the two renames: the macro file written, config.ini not"},
      {3, "both written, the journal not yet removed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    test::TempDir dir;
    writeGeneration0(dir);
    const pid_t pid = startChangeLoop(dir.path().string(), 1, c.killAfter);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child must die by the SIGKILL it sent itself, not exit, or the chosen write was never
    // reached.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const Pair pair = recoverPair(dir);
    // Even in the third case, where both files already hold generation 1, the journal still
    // present makes recovery undo the change.
    EXPECT_EQ(pair.macros, 0);
    EXPECT_EQ(pair.config, 0);
    // Both put back, and named, so that the start can say so.
    EXPECT_EQ(pair.restored, (std::vector<std::string>{dir.file("Macro_EN.dat"), dir.file("config.ini")}));
    EXPECT_FALSE(std::filesystem::exists(changeJournalPath(dir.path().string())));
    // A second recovery on the same folder finds nothing to put back, because the first removed
    // the journal.
    EXPECT_TRUE(recoverPair(dir).restored.empty()) << "the next start finds nothing to undo";
  }
}

TEST(CrashSafety, AChangeToTwoFilesIsWholeAfterASigkillAtARandomMoment) {
  test::TempDir dir;
  writeGeneration0(dir);
  std::mt19937 random(4242);
  std::uniform_int_distribution<int> delayMicros(0, 15000);
  long last = 0;
  int undone = 0;
  for (int round = 0; round < 100; ++round) {
    const pid_t pid = startChangeLoop(dir.path().string(), last + 1);
    ASSERT_GT(pid, 0);
    // Every tenth round waits 40 ms so some changes complete; the other rounds kill at random
    // moments within 15 ms.
    std::this_thread::sleep_for(std::chrono::microseconds(round % 10 == 9 ? 40000 : delayMicros(random)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the change loop ended by itself: " << status;
    const Pair pair = recoverPair(dir);
    // After recovery the two files must agree: the change was either undone or finished in both.
    ASSERT_EQ(pair.macros, pair.config) << "round " << round;
    ASSERT_GE(pair.macros, last) << "a change that completed was lost";
    // Counts the rounds in which recovery had to undo a change; the total is printed for
    // information and not checked.
    undone += pair.restored.empty() ? 0 : 1;
    last = pair.macros;
  }
  EXPECT_GT(last, 0) << "the loop never completed a change";
  std::printf("changes undone after a kill: %d of 100\n", undone);
}

}  // namespace
}  // namespace kov
