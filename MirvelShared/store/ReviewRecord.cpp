/*
 * Converts a review schedule to its stored form and back. Only the grade history changes shape,
 * packed by `update` and unpacked by `reviewState`; if its bytes are damaged the history comes
 * back empty while the interval and dates survive.
 */
#include "store/ReviewRecord.h"

#include "store/PackedList.h"

namespace mirvel {

ReviewRecord::ReviewRecord(const Uuid& cardID, const ReviewState& state) : cardID(cardID) { update(state); }

void ReviewRecord::update(const ReviewState& state) {
    intervalDays = state.intervalDays;
    dueDate = state.dueDate;
    lastReviewedAt = state.lastReviewedAt;
    easeHistoryData = packedList::pack(state.easeHistory);
}

ReviewState ReviewRecord::reviewState() const {
    return ReviewState{
        .easeHistory = packedList::unpack<ReviewGrade>(easeHistoryData),
        .intervalDays = intervalDays,
        .dueDate = dueDate,
        .lastReviewedAt = lastReviewedAt,
    };
}

}  // namespace mirvel
