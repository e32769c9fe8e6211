#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// Toolkits offer a copied picture in a dozen image types and make each one only when it is
// asked for, which for a large picture takes seconds apiece. Beside PNG they are conversions of
// the same picture: a copy of the clipboard keeps the PNG, and a restore makes them again.
namespace clipboard_image {

inline constexpr std::string_view png = "image/png";

// Whether the target, among these, is a conversion of the PNG that they offer too.
bool isConversionOfPng(const std::vector<std::string>& targets, std::string_view target);
// Handles of pictures held by the owner's X server connection (PIXMAP, BITMAP): worthless once
// the owner is gone, so never kept.
bool isOwnerPixmap(std::string_view target);
// The PNG in the target's image type; nothing when that type cannot be written.
std::optional<std::string> convertPng(std::string_view pngData, std::string_view target);

}  // namespace clipboard_image

}  // namespace mirvel
