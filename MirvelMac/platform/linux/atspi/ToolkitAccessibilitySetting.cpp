#include "platform/linux/atspi/ToolkitAccessibilitySetting.h"

#include "platform/linux/atspi/GLibPointers.h"

#include <gio/gio.h>

namespace mirvel {

namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";
constexpr const char* key = "toolkit-accessibility";

struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};

}  // namespace

bool ToolkitAccessibilitySetting::turnOn() {
    // Making a GSettings object for a schema that is not installed aborts the process, so the
    // schema is looked up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return false;
    const std::unique_ptr<GSettingsSchema, SchemaUnref> schema(g_settings_schema_source_lookup(source, schemaId, TRUE));
    if (!schema || !g_settings_schema_has_key(schema.get(), key)) return false;
    const glib::ObjectPtr<GSettings> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    const bool written = g_settings_set_boolean(settings.get(), key, TRUE);
    g_settings_sync();
    return written;
}

}  // namespace mirvel
