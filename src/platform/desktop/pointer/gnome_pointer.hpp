#pragma once
// Pointer speed on GNOME (Wayland or X11): the org.gnome.desktop.peripherals.mouse "speed" key
// (-1..1) through GIO's GSettings, the key GNOME's own settings panel writes and that the
// compositor (or the X11 settings daemon) applies to every mouse. It persists in the user's
// settings store. GNOME has no wheel-lines setting.

#include "core/device/system_services.hpp"

typedef struct _GSettings GSettings;

namespace kov {

class GnomePointer : public DesktopPointer {
 public:
  // Without the schema GSettings would abort the process: ask first.
  [[nodiscard]] static bool schemaInstalled();

  GnomePointer();  // requires schemaInstalled()
  ~GnomePointer() override;
  GnomePointer(const GnomePointer&) = delete;
  GnomePointer& operator=(const GnomePointer&) = delete;

  [[nodiscard]] std::string_view name() const override { return "gnome"; }
  [[nodiscard]] bool offers(PointerSetting setting) const override { return setting == PointerSetting::Speed; }
  [[nodiscard]] std::optional<double> read(PointerSetting setting) override;
  // Written and flushed to the settings store before it returns.
  bool write(PointerSetting setting, double value) override;
  [[nodiscard]] double desktopValue(PointerSetting setting, int toolValue) const override;

 private:
  GSettings* settings_ = nullptr;
};

}  // namespace kov
