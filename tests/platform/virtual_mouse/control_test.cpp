// The control socket end to end: a server in this process, the real kov-glide-vmouse binary as
// the client.

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "core/settings/data_paths.hpp"
#include "platform/virtual_mouse/control_protocol.hpp"
#include "platform/virtual_mouse/control_server.hpp"
#include "platform/virtual_mouse/control_socket.hpp"
#include "platform/virtual_mouse/unix_socket.hpp"
#include "test_support.hpp"

// The test process's environment, passed whole to the spawned client so it sees the same
// XDG_RUNTIME_DIR as the server in this process.
extern char** environ;

namespace kov {
namespace {

using test::TempDir;

// exitCode stays -1 when the client could not be spawned or did not exit normally.
struct CommandRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs kov-glide-vmouse with `args`, its output captured in files of `dir`.
CommandRun runVmouse(const TempDir& dir, const std::vector<std::string>& args) {
  // Both outputs go to files in the test folder and are read back after the client exits. Each run
  // truncates the previous run's files.
  const std::string outPath = dir.file("stdout");
  const std::string errPath = dir.file("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> all{KOV_VMOUSE_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into `all`, so `all` must stay alive and unchanged until posix_spawn has returned.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);

  CommandRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, KOV_VMOUSE_BIN, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  // Repeats the wait until waitpid succeeds, so an interrupted wait does not leave the child
  // unreaped and the status unread.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A client ended by a signal reports -1, which no test expects as a real exit status.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = test::readFile(outPath);
  run.err = test::readFile(errPath);
  return run;
}

// Each test gets a fresh temporary folder, a factory-state VirtualMouse and a control server
// already listening on vm.sock in that folder.
class ControlSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto started = control_.start();
    ASSERT_TRUE(started.started) << started.error;
  }

  // Every client run is pointed at this fixture's socket, so tests never reach a server at the
  // default path.
  CommandRun vmouse(std::vector<std::string> args) {
    args.insert(args.begin(), {"--socket", socket_});
    return runVmouse(dir_, args);
  }

  // Sends raw bytes and reads until the server closes or `finals` final lines came back.
  std::string exchange(const std::string& bytes, int finals) {
    // The connection is closed when fd goes out of scope on return.
    const vmouse::UniqueFd fd = vmouse::connectUnix(socket_);
    EXPECT_TRUE(fd.valid());
    // After sending, the write side is shut, so the server sees end of input. A last command
    // without a newline is still answered.
    EXPECT_EQ(::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    ::shutdown(fd.get(), SHUT_WR);
    std::string reply;
    int seen = 0;
    char chunk[4096];
    // A wait for more final lines than the server sends ends when recv returns 0 on close, or an
    // error.
    while (seen < finals) {
      const ssize_t got = ::recv(fd.get(), chunk, sizeof chunk, 0);
      if (got <= 0) break;
      reply.append(chunk, static_cast<std::size_t>(got));
      // The count is redone over the whole reply after every chunk. A line split across two chunks
      // is counted only once its newline has arrived.
      seen = 0;
      std::size_t start = 0;
      for (std::size_t nl; (nl = reply.find('\n', start)) != std::string::npos; start = nl + 1) {
        seen += vmouse::isFinalReplyLine(std::string_view(reply).substr(start, nl - start)) ? 1 : 0;
      }
    }
    return reply;
  }

  TempDir dir_;
  // Initialised from dir_, which is declared above it. The members must keep this order: dir_
  // before socket_, mouse_ and socket_ before control_, which uses both.
  std::string socket_ = dir_.file("vm.sock");
  VirtualMouse mouse_;
  VirtualMouseControl control_{mouse_, socket_};
};

TEST_F(ControlSocket, PressReportsStateAndClearThroughTheCommand) {
  // The first enumerated collection is opened for reading, to receive the input report of the
  // press below. The second is opened for sending feature reports.
  const auto in = mouse_.open(mouse_.enumerate()[0], true).collection;
  const auto out = mouse_.open(mouse_.enumerate()[1], false).collection;
  ASSERT_TRUE(out->sendFeatureReport(std::vector<std::uint8_t>{7, 0x10, 6, 6, 0, 0, 0, 0}));
  // Report ID 8 is refused by the mouse but still logged, which the "refused" line below checks.
  ASSERT_FALSE(out->sendFeatureReport(std::vector<std::uint8_t>{8, 0x13, 0x3F, 0x17, 0, 0, 0, 0}));

  CommandRun run = vmouse({"reports"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Each log line starts with a timestamp of any digits, followed by the bytes in hex and, for a
  // refused report, the word "refused".
  EXPECT_TRUE(std::regex_match(run.out, std::regex("[0-9]+ 07 10 06 06 00 00 00 00\n"
                                                   "[0-9]+ 08 13 3F 17 00 00 00 00 refused\n")))
      << run.out;

  // press prints the input report it sent. The same report must arrive on the read collection
  // opened above.
  run = vmouse({"press", "2"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "00 F2 00 00 00 00 00 00\n");
  vmouse::Report buffer{};
  ASSERT_EQ(in->readInputReport(buffer).status, InputRead::Status::Report);
  EXPECT_EQ(buffer, (vmouse::Report{0, 0xF2, 0, 0, 0, 0, 0, 0}));

  run = vmouse({"release", "2"});
  EXPECT_EQ(run.out, "00 F2 80 00 00 00 00 00\n");

  run = vmouse({"state"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, vmouse::formatState(mouse_.state()));
  // The feature report sent above set button 6's function to 6.
  EXPECT_NE(run.out.find("\nbutton6=6\n"), std::string::npos);

  EXPECT_EQ(vmouse({"clear"}).exitCode, 0);
  run = vmouse({"reports"});
  EXPECT_EQ(run.exitCode, 0);
  // After clear, the report log is empty, so reports prints nothing.
  EXPECT_EQ(run.out, "");
}

TEST_F(ControlSocket, WrongCommandsGetAnErrorReplyAndExitStatusOne) {
  // Unknown names, missing, extra or non-decimal arguments, signed numbers, buttons outside 1..6
  // and an uppercase command name are all refused.
  const std::vector<std::vector<std::string>> wrong = {
      {"jump"},        {"press"},           {"press", "0"}, {"press", "7"},   {"press", "x"},     {"press", "+1"},
      {"press", "-1"}, {"press", "1", "2"}, {"release"},    {"state", "now"}, {"reports", "all"}, {"PRESS", "1"},
  };
  for (const auto& args : wrong) {
    const CommandRun run = vmouse(args);
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    // Each error line starts with the program name, and nothing is printed to stdout.
    EXPECT_EQ(run.err.rfind("kov-glide-vmouse: ", 0), 0U) << run.err;
  }
  EXPECT_NE(vmouse({"jump"}).err.find("unknown command 'jump'"), std::string::npos);
  // None of the wrong commands reached the mouse: the state is still the factory state and the
  // report log is empty.
  EXPECT_EQ(vmouse::formatState(mouse_.state()), vmouse::formatState({}));
  EXPECT_TRUE(mouse_.reports().entries.empty());
}

TEST_F(ControlSocket, FaultCommandsMakeTheNextSendsFailHangOrUnplugMidApply) {
  auto opened = mouse_.open(mouse_.enumerate().back(), false);
  ASSERT_TRUE(opened.collection);
  HidCollection& out = *opened.collection;
  const std::array<std::uint8_t, 8> wheel{7, 0x11, 1, 0, 0, 0, 0, 0};

  // fail-sends 2 makes exactly the next two sends fail. The third goes through and is the first to
  // change the wheel.
  ASSERT_EQ(vmouse({"fail-sends", "2"}).exitCode, 0);
  EXPECT_FALSE(out.sendFeatureReport(wheel));
  EXPECT_FALSE(out.sendFeatureReport(wheel));
  EXPECT_EQ(mouse_.state().wheel, 0) << "a failed report changes nothing";
  EXPECT_TRUE(out.sendFeatureReport(wheel));
  EXPECT_EQ(mouse_.state().wheel, 1);

  // stall-sends 1 200 makes the next send wait at least 200 ms and then fail. The following send
  // succeeds.
  ASSERT_EQ(vmouse({"stall-sends", "1", "200"}).exitCode, 0);
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(out.sendFeatureReport(wheel));
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(200));
  EXPECT_TRUE(out.sendFeatureReport(wheel));
  const std::string log = vmouse({"reports"}).out;
  // Five log lines: two failed, one accepted, one timed-out, one accepted.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
  EXPECT_NE(log.find("07 11 01 00 00 00 00 00 failed\n"), std::string::npos) << log;
  EXPECT_NE(log.find("07 11 01 00 00 00 00 00 timed-out\n"), std::string::npos) << log;

  // The apply begins with device button 1's report; the mouse goes after the sixth.
  ASSERT_EQ(vmouse({"unplug-during-apply"}).exitCode, 0);
  // A wheel report does not start the apply, so it is accepted and the mouse stays plugged.
  EXPECT_TRUE(out.sendFeatureReport(wheel));
  for (std::uint8_t button = 1; button <= 6; ++button) {
    const std::array<std::uint8_t, 8> report{7, 0x10, button, button, 0, 0, 0, 0};
    // The sixth button report is still accepted. The unplug happens after it.
    EXPECT_TRUE(out.sendFeatureReport(report)) << int(button);
  }
  EXPECT_FALSE(mouse_.state().plugged);
  EXPECT_FALSE(out.sendFeatureReport(wheel));

  // A missing count, a negative count, a stall without a duration, a duration of 60001 ms and an
  // extra argument to unplug-during-apply are all refused.
  for (const auto& wrong : std::vector<std::vector<std::string>>{{"fail-sends"},
                                                                 {"fail-sends", "-1"},
                                                                 {"stall-sends", "1"},
                                                                 {"stall-sends", "1", "60001"},
                                                                 {"unplug-during-apply", "now"}})
    EXPECT_EQ(vmouse(wrong).exitCode, 1) << wrong[0];
}

TEST_F(ControlSocket, UnplugTakesTheMouseAwayButTheSocketStillAnswers) {
  // The unplug takes away only the mouse. The control server keeps answering, as the state command
  // shows.
  EXPECT_EQ(vmouse({"unplug"}).exitCode, 0);
  EXPECT_FALSE(mouse_.state().plugged);
  EXPECT_NE(vmouse({"state"}).out.find("plugged=0\n"), std::string::npos);
  const CommandRun run = vmouse({"press", "1"});
  EXPECT_EQ(run.exitCode, 1);
  // A press on an unplugged mouse exits with status 1 and names the reason.
  EXPECT_NE(run.err.find("unplugged"), std::string::npos);
}

TEST_F(ControlSocket, SeveralCommandsOnOneConnectionAreAnsweredInTurn) {
  // Five commands: press 1 with CRLF, clear with blanks round it, an empty line, an unknown word
  // and state with no newline. Each gets one final line (ok or error). The press also prints its
  // report line before its ok.
  const std::string reply = exchange("press 1\r\n  clear  \n\nbogus\nstate", 5);
  EXPECT_TRUE(reply.starts_with("00 F1 00 00 00 00 00 00\nok\nok\nerror: empty command\nerror: unknown command"))
      << reply;
  EXPECT_TRUE(reply.ends_with("plugged=1\nok\n")) << reply;
}

TEST_F(ControlSocket, AnOverlongLineIsRefusedAndTheConnectionClosed) {
  // 300 characters exceed the 256-character limit. The server answers with one error and closes,
  // so state is never answered and exchange stops at end of stream.
  const std::string reply = exchange(std::string(300, 'a') + "\nstate\n", 2);
  EXPECT_EQ(reply, "error: command line longer than 256 characters\n");
  // The refusal closed only that connection. A new client is still served.
  EXPECT_EQ(vmouse({"state"}).exitCode, 0);
}

TEST_F(ControlSocket, AClientThatHangsUpMidReplyLeavesTheServerServing) {
  const auto out = mouse_.open(mouse_.enumerate()[1], false).collection;
  // 5000 logged reports make the reports reply large, so the server is still writing when the
  // clients below go away.
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(out->sendFeatureReport(std::vector<std::uint8_t>(8, 7)));
  for (int i = 0; i < 3; ++i) {
    const vmouse::UniqueFd fd = vmouse::connectUnix(socket_);
    ASSERT_TRUE(fd.valid());
    // Each client sends its request and closes at the end of the iteration without reading any of
    // the reply.
    ASSERT_EQ(::send(fd.get(), "reports\n", 8, MSG_NOSIGNAL), 8);
  }
  // The server survived three clients that hung up mid-reply.
  EXPECT_EQ(vmouse({"state"}).exitCode, 0);
}

TEST_F(ControlSocket, SocketIsPrivateAndRemovedOnStop) {
  struct stat info {};
  ASSERT_EQ(::stat(socket_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // Only the owner may read or write the socket.
  EXPECT_EQ(info.st_mode & 0777, 0600U);

  control_.stop();
  EXPECT_FALSE(std::filesystem::exists(socket_));
  const CommandRun run = vmouse({"state"});
  // Exit status 2 means the client could not connect, as distinct from status 1 for a refused
  // command.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("cannot connect"), std::string::npos) << run.err;

  // The same VirtualMouseControl can be started again after stop.
  ASSERT_TRUE(control_.start().started);  // and it can start again
  EXPECT_EQ(vmouse({"state"}).exitCode, 0);
}

TEST_F(ControlSocket, ASecondServerOnALivePathIsRefused) {
  VirtualMouse other;
  VirtualMouseControl second(other, socket_);
  const auto started = second.start();
  EXPECT_FALSE(started.started);
  EXPECT_NE(started.error.find("already serves"), std::string::npos) << started.error;
  // Stopping the refused second server must leave the first server's socket file in place.
  second.stop();
  EXPECT_EQ(vmouse({"press", "1"}).exitCode, 0);  // the first one still owns the path
}

TEST(ControlSocketPath, AStaleSocketIsReplacedAndOtherFilesAreLeftAlone) {
  TempDir dir;
  const std::string path = dir.file("vm.sock");
  {  // a socket file whose server is gone
    // Bound but never listening, then closed at the end of the block. The socket file remains with
    // no server behind it.
    const vmouse::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    ASSERT_TRUE(vmouse::makeUnixAddress(path, address));
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  VirtualMouse mouse;
  VirtualMouseControl control(mouse, path);
  const auto started = control.start();
  ASSERT_TRUE(started.started) << started.error;
  EXPECT_EQ(runVmouse(dir, {"--socket", path, "state"}).exitCode, 0);
  control.stop();

  // A regular file at the path is not a socket. start must fail without removing or changing it.
  test::writeFile(path, "not a socket");
  EXPECT_FALSE(control.start().started);
  EXPECT_EQ(test::readFile(path), "not a socket");
}

TEST(ControlSocketPath, WithoutAServerTheCommandExitsTwo) {
  TempDir dir;
  const CommandRun run = runVmouse(dir, {"--socket", dir.file("nobody.sock"), "state"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(dir.file("nobody.sock")), std::string::npos) << run.err;
  // Running with no command also exits 2, here without a server to connect to.
  EXPECT_EQ(runVmouse(dir, {"--socket", dir.file("nobody.sock")}).exitCode, 2);  // no command
}

TEST(ControlSocketPath, DefaultPathFollowsTheRuntimeFolder) {
  // With an empty state folder, the fallback is .local/state/kov-glide under the home folder. An
  // absolute state folder is used as given, and a relative one falls back to the home form.
  const std::string home = fallbackRuntimeFolder("", "/home/me");
  EXPECT_EQ(home, "/home/me/.local/state/kov-glide");
  EXPECT_EQ(fallbackRuntimeFolder("/home/me/state", "/home/me"), "/home/me/state/kov-glide");
  EXPECT_EQ(fallbackRuntimeFolder("relative/state", "/home/me"), home) << "invalid by the XDG rules";
  // A non-empty runtime folder gets a kov-glide subfolder holding virtual-mouse.sock. An empty one
  // uses the fallback folder instead.
  EXPECT_EQ(vmouse::controlSocketPathFor("/run/user/1000", home), "/run/user/1000/kov-glide/virtual-mouse.sock");
  // Never a shared temporary folder, where another user could make the folder first.
  EXPECT_EQ(vmouse::controlSocketPathFor("", home), "/home/me/.local/state/kov-glide/virtual-mouse.sock");
}

TEST(ControlSocketPath, DefaultPathServerAndClientMeetThroughTheEnvironment) {
  TempDir dir;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // The old value is copied, because the pointer from getenv may not stay valid after setenv.
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);

  VirtualMouse mouse;
  // No path is given, so the server derives the default path from XDG_RUNTIME_DIR.
  VirtualMouseControl control(mouse);
  const auto started = control.start();
  EXPECT_TRUE(started.started) << started.error;
  EXPECT_EQ(control.socketPath(), dir.file("kov-glide/virtual-mouse.sock"));
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("kov-glide").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  // The client is given no --socket either and finds the same path through the environment it
  // inherited.
  const CommandRun run = runVmouse(dir, {"press", "3"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "00 F3 00 00 00 00 00 00\n");

  // Restores the variable to how it was, set or unset, so later tests see the original
  // environment.
  if (saved != nullptr) {
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

TEST(ControlSocketPath, OnlyAPrivateFolderOfTheUserIsAccepted) {
  TempDir dir;
  const std::string fresh = dir.file("fresh");
  // A missing folder is created with mode 0700, and an empty string means success.
  EXPECT_EQ(vmouse::ensurePrivateFolder(fresh), "");
  struct stat info {};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  EXPECT_EQ(vmouse::ensurePrivateFolder(fresh), "");  // an existing private folder is fine

  const std::string open = dir.file("open");
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
  // A folder that already exists is checked, not changed. Group or other permission bits are
  // refused.
  EXPECT_NE(vmouse::ensurePrivateFolder(open).find("open to other users"), std::string::npos);

  const std::string link = dir.file("link");
  ASSERT_EQ(::symlink(fresh.c_str(), link.c_str()), 0);
  // A symbolic link is refused even when it points to a private folder.
  EXPECT_NE(vmouse::ensurePrivateFolder(link).find("not a folder"), std::string::npos);

  const std::string file = dir.file("file");
  test::writeFile(file, "");
  EXPECT_NE(vmouse::ensurePrivateFolder(file).find("not a folder"), std::string::npos);

  // Only the last path component is created. A missing parent folder gives "cannot create".
  EXPECT_NE(vmouse::ensurePrivateFolder(dir.file("missing/below")).find("cannot create"), std::string::npos);
}

}  // namespace
}  // namespace kov
