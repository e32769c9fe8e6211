/*
 * Reads a stream to its end and keeps the items that arrived before an error, so a test can check
 * both in one value.
 */
#pragma once

#include "core/AsyncStream.h"
#include "core/Error.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace mirvel::testing {

// Everything a stream delivered, and the text of the error it ended with.
template <typename T>
struct Drained {
    std::vector<T> items;
    std::optional<std::string> error;
    std::exception_ptr exception;
};

template <typename T>
Drained<T> drain(AsyncStream<T>& stream) {
    Drained<T> result;
    try {
        while (auto item = stream.next()) result.items.push_back(std::move(*item));
    } catch (...) {
        result.exception = std::current_exception();
        result.error = describeError(result.exception);
    }
    return result;
}

template <typename T>
Drained<T> drain(AsyncStream<T>&& stream) {
    // The parameter has a name, so it is an lvalue here and this calls the overload above rather
    // than itself.
    return drain(stream);
}

}  // namespace mirvel::testing
