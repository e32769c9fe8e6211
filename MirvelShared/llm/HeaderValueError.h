#pragma once

#include "core/Error.h"
#include "llm/HttpRequest.h"

namespace mirvel {

// A header value that would break the request apart: a line break would start a header line
// of its own, a null character would cut the value short. The text names the setting the value
// comes from, never the value.
class HeaderValueError final : public Error {
public:
    explicit HeaderValueError(const HttpHeader& header);
};

}  // namespace mirvel
