/*
 * Names the offending header by its setting, or by its quoted header name when the setting is
 * empty.
 */
#include "llm/HeaderValueError.h"

namespace mirvel {

HeaderValueError::HeaderValueError(const HttpHeader& header)
    : Error("The " + (header.setting.empty() ? "\"" + header.name + "\" header" : header.setting) +
            " contains a line break or a null character and cannot be sent.") {}

}  // namespace mirvel
