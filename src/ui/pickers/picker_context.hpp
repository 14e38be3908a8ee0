#pragma once
// What the function pickers and the left-button warning read and write, owned by the main
// window and passed by reference.

#include <functional>

#include "core/macros/macro_record.hpp"
#include "core/settings/mouse_settings.hpp"
#include "core/ui/skin_layout.hpp"
#include "ui/window/skin_fonts.hpp"
#include "ui/window/skin_images.hpp"

namespace kov {

struct PickerContext {
  SkinImages& images;
  const SkinFonts& fonts;
  const SkinLayouts& layouts;
  const MacroStore& macros;
  MouseSettings& settings;
  // Read at every paint: the pickers follow a language switch like the window.
  std::function<Language()> language;
};

}  // namespace kov
