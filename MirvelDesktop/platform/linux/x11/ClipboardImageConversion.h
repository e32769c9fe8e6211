#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// Toolkits offer a copied picture in a dozen image types and encode each one only when it is
// asked for, which for a large photo takes the owner seconds in a compressed type such as PNG
// and milliseconds in an uncompressed one such as BMP. A copy of the clipboard therefore keeps
// the picture in one type, the quickest the owner offers, and a restore makes the other types
// again from it; a type that cannot be made again is not offered.
namespace clipboard_image {

// The picture type to read among the owner's targets: BMP where offered, else PNG; nothing
// when neither is, and then every type the owner offers is read as it is.
std::optional<std::string> savedType(const std::vector<std::string>& targets);
// Whether the target is a raster encoding of a picture: when the owner offers the saved type
// too, it is the same picture again and is made from the saved one rather than read.
bool isPictureType(std::string_view target);
// Whether a picture can be made in the target's type, quickly enough to be served on request.
bool canMake(std::string_view target);
// Handles of pictures held by the owner's X server connection (PIXMAP, BITMAP): worthless once
// the owner is gone, so never kept.
bool isOwnerPixmap(std::string_view target);
// The picture held in `source` (of the type `sourceType`) in the target's type; nothing when
// the source cannot be read or the target cannot be written. Safe on any thread.
std::optional<std::string> convert(std::string_view source, std::string_view sourceType, std::string_view target);

}  // namespace clipboard_image

}  // namespace mirvel
