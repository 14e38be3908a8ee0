#pragma once
// Starts the desktop's calculator or terminal: the first installed program of a short list,
// started detached and without a shell, so nothing from a file can change what runs.

#include <QStringList>

#include "core/device/system_services.hpp"

namespace kov {

class DesktopProgramLauncher : public ProgramLauncher {
 public:
  void start(Program program) override;

  // The candidates in the order they are tried.
  [[nodiscard]] static QStringList candidates(Program program);
};

}  // namespace kov
