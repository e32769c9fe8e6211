#pragma once

#include "core/Text.h"

namespace mirvel {

// The user's translation options for reading answers.
struct AssistancePromptOptions {
    bool includesReadingTranslation = false;
    // The English display name of the target language, inserted into the prompt unchanged.
    Text readingTranslationTargetLanguage = "Chinese (Simplified)";

    static AssistancePromptOptions defaults() { return {}; }

    bool operator==(const AssistancePromptOptions&) const = default;
};

}  // namespace mirvel
