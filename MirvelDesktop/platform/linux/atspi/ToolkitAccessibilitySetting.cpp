#include "platform/linux/atspi/ToolkitAccessibilitySetting.h"

#include "core/DynamicLibrary.h"
#include "core/Error.h"
#include "platform/linux/atspi/GLibPointers.h"

#include <gio/gio.h>

namespace mirvel {

namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";
constexpr const char* key = "toolkit-accessibility";

// GSettings, loaded when the switch is turned on instead of at start: GLib's I/O library and
// the block-device, mount and SELinux libraries it pulls in are several milliseconds of the start.
struct GSettingsLibrary {
    decltype(&g_settings_schema_source_get_default) schema_source_get_default;
    decltype(&g_settings_schema_source_lookup) schema_source_lookup;
    decltype(&g_settings_schema_has_key) schema_has_key;
    decltype(&g_settings_schema_unref) schema_unref;
    decltype(&g_settings_new_full) new_full;
    decltype(&g_settings_set_boolean) set_boolean;
    decltype(&g_settings_sync) sync;

    static const GSettingsLibrary& shared() {
        static const GSettingsLibrary library = [] {
            const DynamicLibrary gio("libgio-2.0.so.0");
            GSettingsLibrary settings{};
            gio.resolve("g_settings_schema_source_get_default", settings.schema_source_get_default);
            gio.resolve("g_settings_schema_source_lookup", settings.schema_source_lookup);
            gio.resolve("g_settings_schema_has_key", settings.schema_has_key);
            gio.resolve("g_settings_schema_unref", settings.schema_unref);
            gio.resolve("g_settings_new_full", settings.new_full);
            gio.resolve("g_settings_set_boolean", settings.set_boolean);
            gio.resolve("g_settings_sync", settings.sync);
            return settings;
        }();
        return library;
    }
};

struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { GSettingsLibrary::shared().schema_unref(schema); }
};

}  // namespace

bool ToolkitAccessibilitySetting::turnOn() {
    const GSettingsLibrary* gsettings = nullptr;
    try {
        gsettings = &GSettingsLibrary::shared();
    } catch (const PlatformError&) {
        // Without GLib's I/O library there are no GSettings, and so no switch.
        return false;
    }
    // Making a GSettings object for a schema that is not installed aborts the process, so the
    // schema is looked up first.
    GSettingsSchemaSource* source = gsettings->schema_source_get_default();
    if (!source) return false;
    const std::unique_ptr<GSettingsSchema, SchemaUnref> schema(gsettings->schema_source_lookup(source, schemaId, TRUE));
    if (!schema || !gsettings->schema_has_key(schema.get(), key)) return false;
    const glib::ObjectPtr<GSettings> settings(gsettings->new_full(schema.get(), nullptr, nullptr));
    const bool written = gsettings->set_boolean(settings.get(), key, TRUE);
    gsettings->sync();
    return written;
}

}  // namespace mirvel
