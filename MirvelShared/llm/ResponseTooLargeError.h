#pragma once

#include "core/Error.h"

#include <cstddef>

namespace mirvel {

// The server sent more than Mirvel reads of one line or one body, and reading stopped there
// instead of holding it all in memory. Both limits are far beyond any real answer, error body or
// model list: a long answer is tens of kilobytes, a page of a thousand models a megabyte or two.
class ResponseTooLargeError final : public PlatformError {
public:
    static constexpr std::size_t maximumLineBytes = std::size_t{16} << 20;
    static constexpr std::size_t maximumBodyBytes = std::size_t{16} << 20;

    static ResponseTooLargeError line();
    static ResponseTooLargeError body();

private:
    using PlatformError::PlatformError;
};

}  // namespace mirvel
