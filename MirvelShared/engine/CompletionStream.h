#pragma once

#include "core/AsyncStream.h"
#include "model/LLMResponse.h"

#include <functional>
#include <stop_token>
#include <string>

namespace mirvel {

// The stream of a client that can only answer whole: the completed answer arrives as a single
// chunk. A cancelled completion ends the stream normally; any other failure ends it with that
// error. Dropping the stream requests stop on the completion through its token.
AsyncStream<std::string> streamFromCompletion(std::function<LLMResponse(std::stop_token)> complete);

}  // namespace mirvel
