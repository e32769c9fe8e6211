#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// Toolkits offer a copied picture in a dozen image types and encode each one only when it is
// asked for, which for a large photo takes the owner seconds in a compressed type such as PNG
// and milliseconds in an uncompressed one such as BMP. A copy of the clipboard therefore keeps
// the picture in one type, and a restore makes the other types again from it; a type that
// cannot be made again is not offered.
namespace clipboard_image {

// Reads the owner's picture in one of its types through `read`, which asks the owner for a type
// and tells whether it came in (in time, within the bounds and holding a picture), and returns
// the type to keep;
// nothing when none came, or when the owner offers no picture. The owner's lossless type with
// transparency (PNG, else TIFF) is kept byte for byte whenever it comes. A sequential owner
// answers in the order it is asked, so its BMP, which it writes at once however large the
// picture, is asked for first: kept only when the lossless type does not come. When neither
// does, the further types that hold the whole picture in colour are tried, the most faithful
// first, one name per encoding.
std::optional<std::string> readPicture(const std::vector<std::string>& targets,
                                       const std::function<bool(const std::string&)>& read);
// Whether the target is a raster encoding of a picture: the same picture as the type kept, and
// made from that one rather than read.
bool isPictureType(std::string_view target);
// Whether the bytes hold a picture in the target's encoding, as far as its header tells: an
// owner may offer a type empty or broken beside good ones. The pixels are not decoded, so a
// large photo is judged at once.
bool holdsPicture(std::string_view bytes, std::string_view target);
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
