#pragma once
// The file services of the platform the build is for, so that the program and the tests ask for
// them without naming a backend: kov_platform_posix implements these on Linux, kov_win_files on
// Windows (the build links one of them).

#include <memory>
#include <string>

#include "core/common/file_store.hpp"

namespace kov {

// The store the user's files are read and written through: PosixFileStore, WindowsFileStore.
[[nodiscard]] std::unique_ptr<FileStore> makePlatformFileStore();

// The folder the platform keeps each user's settings in, UTF-8 (DataPathInputs::
// platformConfigFolder): %APPDATA% on Windows; empty on POSIX, where the XDG rules apply.
[[nodiscard]] std::string userConfigFolder();

}  // namespace kov
