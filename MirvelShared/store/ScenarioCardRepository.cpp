/*
 * Builds the starting schedule, whose empty last review marks a card not yet reviewed.
 */
#include "store/ScenarioCardRepository.h"

namespace mirvel {

ReviewState makeFreshReviewState() {
    return ReviewState{.easeHistory = {}, .intervalDays = 0, .dueDate = Instant::now(), .lastReviewedAt = std::nullopt};
}

}  // namespace mirvel
