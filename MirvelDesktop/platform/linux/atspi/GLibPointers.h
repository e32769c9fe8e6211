#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <optional>
#include <string>

namespace mirvel::glib {

// Owners for what GLib and libatspi hand out with "transfer full".

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

// Takes a reference of its own on an object that the caller only borrows.
template <typename T>
ObjectPtr<T> retained(T* object) {
    return ObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};
// Plain GLib allocations: strings, and the small structs of libatspi (ranges, rectangles,
// points), which are allocated with g_new.
template <typename T>
using FreePtr = std::unique_ptr<T, Free>;
using StringPtr = FreePtr<gchar>;

struct ArrayUnref {
    void operator()(GArray* array) const { g_array_unref(array); }
};
using ArrayPtr = std::unique_ptr<GArray, ArrayUnref>;

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableUnref>;

// A GError out-parameter that frees what it receives.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { reset(); }

    GError** out() {
        reset();
        return &error_;
    }
    explicit operator bool() const { return error_ != nullptr; }

private:
    void reset() { g_clear_error(&error_); }

    GError* error_ = nullptr;
};

// The text of a string that the caller owns, freeing it; nothing when the pointer is null.
inline std::optional<std::string> takeString(gchar* owned) {
    StringPtr holder(owned);
    if (!holder) return std::nullopt;
    return std::string(holder.get());
}

}  // namespace mirvel::glib
