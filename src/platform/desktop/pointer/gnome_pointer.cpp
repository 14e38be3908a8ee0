/*
 * Reads and writes GNOME's mouse speed key through one GSettings object made at construction and
 * released at destruction; only the speed setting is offered, and tool values pass through
 * libinputAccelSpeed before they reach it.
 */
#include "platform/desktop/pointer/gnome_pointer.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cmath>

#include "core/device/pointer_scales.hpp"

namespace kov {

namespace {
constexpr const char* kSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeedKey = "speed";
}  // namespace

bool GnomePointer::schemaInstalled() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();  // not owned
  if (!source) return false;
  // TRUE searches the parent sources as well; the returned schema is a reference that must be
  // released below.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
  if (!schema) return false;
  const bool hasKey = g_settings_schema_has_key(schema, kSpeedKey);
  g_settings_schema_unref(schema);
  return hasKey;
}

GnomePointer::GnomePointer() : settings_(g_settings_new(kSchema)) {}

GnomePointer::~GnomePointer() { g_object_unref(settings_); }

std::optional<double> GnomePointer::read(PointerSetting setting) {
  if (!offers(setting)) return std::nullopt;
  return g_settings_get_double(settings_, kSpeedKey);
}

bool GnomePointer::write(PointerSetting setting, double value) {
  if (!offers(setting) || !std::isfinite(value)) return false;
  // Outside the key's range GSettings refuses with a critical warning: keep to it.
  const bool written = g_settings_set_double(settings_, kSpeedKey, std::clamp(value, -1.0, 1.0)) != FALSE;
  // Blocks until pending writes reach the store, so the value holds even if the process ends right
  // after.
  g_settings_sync();
  return written;
}

double GnomePointer::desktopValue(PointerSetting, int toolValue) const { return libinputAccelSpeed(toolValue); }

}  // namespace kov
