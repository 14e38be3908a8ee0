#pragma once
// Everything the window, the pages and the device link share, owned in one place and passed
// by reference: no globals.

#include "common/ini_file.hpp"
#include "macros/macro_record.hpp"
#include "settings/mouse_settings.hpp"
#include "settings/runtime_state.hpp"
#include "ui/skin_layout.hpp"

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
