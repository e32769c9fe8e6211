/*
 * Derives the state's case from the payload it holds; no payload means empty.
 */
#include "peek/LearningPeekViewState.h"

namespace mirvel {

LearningPeekViewState::Kind LearningPeekViewState::kind() const {
    if (card()) return Kind::loaded;
    if (failureMessage()) return Kind::failed;
    return Kind::empty;
}

}  // namespace mirvel
