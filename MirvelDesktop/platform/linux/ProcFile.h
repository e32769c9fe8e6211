#pragma once

#include <string>

namespace mirvel {

// The whole content of a file of /proc, read to its end (the kernel gives such files no size);
// empty when it cannot be read.
std::string readProcFile(const std::string& path);

}  // namespace mirvel
