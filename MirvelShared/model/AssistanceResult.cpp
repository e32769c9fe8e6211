/*
 * The variant holds one of two answers, so when writing() is null, reading() can be dereferenced
 * without a check.
 */
#include "model/AssistanceResult.h"

namespace mirvel {

const Text& AssistanceResult::primaryText() const {
    if (const auto* result = writing()) return result->primarySuggestion;
    return reading()->meaning;
}

const std::vector<Text>& AssistanceResult::alternatives() const {
    if (const auto* result = writing()) return result->alternatives;
    return reading()->alternatives;
}

}  // namespace mirvel
