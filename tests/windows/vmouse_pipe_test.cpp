// The virtual mouse's control channel on Windows end to end: the server in this process on a
// named pipe, the real kov-glide-vmouse.exe as the client, as scripts drive the tool.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/virtual_mouse/control_protocol.hpp"
#include "platform/virtual_mouse/control_server.hpp"
#include "platform/virtual_mouse/control_socket.hpp"
#include "platform/virtual_mouse/virtual_mouse.hpp"

namespace kov {
namespace {

struct CommandRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

CommandRun runVmouse(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(KOV_VMOUSE_EXE), args);
  CommandRun run;
  if (!process.waitForFinished(60000)) return run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

class ControlPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto started = control_.start();
    ASSERT_TRUE(started.started) << started.error;
  }

  CommandRun vmouse(QStringList args) {
    args.prepend(QString::fromStdString(name_));
    args.prepend(QStringLiteral("--socket"));
    return runVmouse(args);
  }

  std::string name_ = "kov-glide-vmouse-pipe-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  VirtualMouse mouse_;
  VirtualMouseControl control_{mouse_, name_};
};

TEST_F(ControlPipe, PressReleaseStateAndReportsThroughTheProgram) {
  const auto in = mouse_.open(mouse_.enumerate()[0], true).collection;
  const auto out = mouse_.open(mouse_.enumerate()[1], false).collection;
  ASSERT_TRUE(out->sendFeatureReport(std::vector<std::uint8_t>{7, 0x10, 6, 6, 0, 0, 0, 0}));

  CommandRun run = vmouse({"press", "2"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "00 F2 00 00 00 00 00 00\r\n") << run.out;  // the C runtime's text mode
  vmouse::Report buffer{};
  ASSERT_EQ(in->readInputReport(buffer).status, InputRead::Status::Report);
  EXPECT_EQ(buffer, (vmouse::Report{0, 0xF2, 0, 0, 0, 0, 0, 0}));

  run = vmouse({"reports"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(" 07 10 06 06 00 00 00 00"), std::string::npos) << run.out;

  run = vmouse({"state"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("button6=6"), std::string::npos) << run.out;
}

TEST_F(ControlPipe, ErrorsAndNoServerHaveTheirExitStatus) {
  CommandRun run = vmouse({"press", "9"});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("kov-glide-vmouse: "), std::string::npos);

  run = runVmouse({"--socket", "kov-glide-vmouse-pipe-test-nobody", "state"});
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  EXPECT_NE(run.err.find("no virtual mouse serves the pipe kov-glide-vmouse-pipe-test-nobody"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("is kov-glide running with --virtual-mouse?"), std::string::npos) << run.err;
}

TEST_F(ControlPipe, CommandsOfOneClientAreAnsweredInTurnAndAnOverlongLineEndsIt) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(name_));
  ASSERT_TRUE(socket.waitForConnected(10000));
  const std::string overlong(vmouse::kMaxCommandLine + 1, 'x');
  const std::string sent = "state\nbogus\n" + overlong + "\nstate\n";
  socket.write(sent.data(), static_cast<qint64>(sent.size()));
  std::string reply;
  while (reply.find("characters\n") == std::string::npos && socket.waitForReadyRead(10000)) {
    reply += socket.readAll().toStdString();
  }
  // The server hangs up after the overlong line's error.
  EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(10000));
  reply += socket.readAll().toStdString();
  // state's reply, the unknown command's error, the overlong line's error, and nothing after.
  EXPECT_NE(reply.find("button6="), std::string::npos) << reply;
  const auto firstError = reply.find("error: ");
  ASSERT_NE(firstError, std::string::npos) << reply;
  EXPECT_NE(reply.find("error: command line longer than", firstError + 1), std::string::npos) << reply;
  EXPECT_EQ(reply.find("button6=", reply.find("longer than")), std::string::npos) << reply;
}

TEST_F(ControlPipe, ASecondServerOnTheSameNameIsRefusedAndTheFirstKeepsServing) {
  VirtualMouse other;
  VirtualMouseControl second(other, name_);
  const auto started = second.start();
  EXPECT_FALSE(started.started);
  EXPECT_NE(started.error.find("already serves"), std::string::npos) << started.error;
  EXPECT_EQ(vmouse::sendControlCommand(name_, "state").status, vmouse::ControlResult::Status::Ok);
}

TEST_F(ControlPipe, AStoppedServerFreesItsNameForTheNextStart) {
  control_.stop();
  EXPECT_EQ(vmouse::sendControlCommand(name_, "state", 2).status, vmouse::ControlResult::Status::NoConnection);
  VirtualMouseControl next(mouse_, name_);
  ASSERT_TRUE(next.start().started);
  EXPECT_EQ(vmouse::sendControlCommand(name_, "state").status, vmouse::ControlResult::Status::Ok);
}

}  // namespace
}  // namespace kov
