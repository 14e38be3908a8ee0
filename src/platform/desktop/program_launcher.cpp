#include "platform/desktop/program_launcher.hpp"

#include <QProcess>
#include <QStandardPaths>

#include "platform/system/system_services.hpp"

namespace kov {

QStringList DesktopProgramLauncher::candidates(Program program) {
  if (program == Program::Calculator)
    return {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"};
  // x-terminal-emulator is Debian's choice of the user's terminal.
  return {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "mate-terminal", "xterm"};
}

void DesktopProgramLauncher::start(Program program) {
  for (const QString& name : candidates(program)) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) continue;
    (void)QProcess::startDetached(path, {});  // a failure to start is not reported to anyone
    return;
  }
}

std::unique_ptr<ProgramLauncher> makeProgramLauncher() { return std::make_unique<DesktopProgramLauncher>(); }

}  // namespace kov
