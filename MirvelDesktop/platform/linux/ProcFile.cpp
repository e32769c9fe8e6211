/*
 * Copies the file's bytes through stream iterators; a stream that failed to open yields none.
 */
#include "platform/linux/ProcFile.h"

#include <fstream>
#include <iterator>

namespace mirvel {

std::string readProcFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace mirvel
