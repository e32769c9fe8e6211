/*
 * Gets the text of a captured exception by rethrowing it, which lets the handlers examine its
 * type.
 */
#include "core/Error.h"

namespace mirvel {

std::string describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "An unknown error occurred.";
    }
}

}  // namespace mirvel
