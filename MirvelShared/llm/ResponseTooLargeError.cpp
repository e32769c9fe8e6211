/*
 * Builds the two size-limit errors with fixed wording; the 16 MiB in each text repeats the
 * header's constants by hand.
 */
#include "llm/ResponseTooLargeError.h"

namespace mirvel {

ResponseTooLargeError ResponseTooLargeError::line() {
    return ResponseTooLargeError("The server sent a line longer than 16 MiB; Mirvel stopped reading the response.");
}

ResponseTooLargeError ResponseTooLargeError::body() {
    return ResponseTooLargeError("The server sent a response larger than 16 MiB; Mirvel stopped reading it.");
}

}  // namespace mirvel
