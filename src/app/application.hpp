#pragma once
// The process: options, the single-instance rule, the data folders, the backend (the mouse or
// the virtual mouse), and the main window's run.
//
//   kov-glide --help lists the options (command_line.hpp).

namespace kov {

class Application {
 public:
  // Returns the process exit status: 0 after the exit sequence, nonzero when the tool could not
  // start (no mouse, a missing file, bad options).
  int run(int argc, char** argv);
};

}  // namespace kov
