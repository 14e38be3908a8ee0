// The single instance as the platform claims it, with a real second process: a later start finds
// the running tool, and once that tool is killed (no exit sequence, no clean-up) the next start
// is the first again, on Linux (lock file) and on Windows (named mutex).
//
// Run with "--hold KEY" the program claims KEY, says "claimed" and waits to be killed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/desktop/single_instance.hpp"
#include "test_support.hpp"

namespace kov {
namespace {

TEST(SingleInstanceClaim, AKilledToolLeavesNoClaimBehind) {
  test::TempDir runtime;
  // A runtime folder of the test's own (Linux), private as the claim wants it.
  std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
  const QString key = QStringLiteral("kov-glide-test-%1").arg(QCoreApplication::applicationPid());

  QProcess holder;
  holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), key});
  ASSERT_TRUE(holder.waitForStarted(20000));
  QByteArray said;
  while (!said.contains("claimed") && holder.waitForReadyRead(20000)) said += holder.readAllStandardOutput();
  ASSERT_TRUE(said.contains("claimed")) << said.constData();
  {
    SingleInstance later(key);
    EXPECT_EQ(later.claim(), SingleInstance::Claim::Running) << later.problem().toStdString();
  }
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(20000));
  SingleInstance next(key);
  EXPECT_EQ(next.claim(), SingleInstance::Claim::First) << next.problem().toStdString();
}

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--hold") == 0) {
    kov::SingleInstance instance(QString::fromLocal8Bit(argv[2]));
    if (instance.claim() != kov::SingleInstance::Claim::First) return 1;
    std::printf("claimed\n");
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
