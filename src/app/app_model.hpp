#pragma once
// Everything the window, the pages and the device link share, owned in one place and passed
// by reference: no globals.

#include "core/common/ini_file.hpp"
#include "core/macros/macro_record.hpp"
#include "core/settings/mouse_settings.hpp"
#include "core/settings/runtime_state.hpp"
#include "core/ui/skin_layout.hpp"

namespace kov {

struct AppModel {
  explicit AppModel(FileStore& fileStore) : files(fileStore), ini(fileStore) {}

  FileStore& files;  // whole-file access; every INI access goes through ini
  IniFiles ini;
  RuntimeState runtime;
  MouseSettings settings;
  MacroStore macros;
  SkinLayouts layouts;
};

}  // namespace kov
