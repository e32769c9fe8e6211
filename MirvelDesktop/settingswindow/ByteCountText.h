#pragma once

#include <cstdint>
#include <string>

namespace mirvel {

// A size on disk as file managers show it, in decimal units: "Zero KB", "1 byte", "999 bytes",
// "2 KB" (whole kilobytes), "1.5 MB" (one decimal), "4.25 GB" (two decimals from gigabytes on),
// without trailing zeros.
std::string byteCountText(std::int64_t bytes);

}  // namespace mirvel
