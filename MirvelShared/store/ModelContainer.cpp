/*
 * Renders a schema version as the dotted text that the card store records and compares.
 */
#include "store/ModelContainer.h"

namespace mirvel {

std::string SchemaVersion::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace mirvel
