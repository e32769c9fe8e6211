/*
 * Queues each announcement with its own copy of the identifier, so the poster's may be gone by
 * delivery.
 */
#include "environment/CardChangeNotifier.h"

namespace mirvel {

CardChangeNotifier& CardChangeNotifier::shared() {
    // Belongs to the thread that first calls this, and queued posts are delivered there.
    static CardChangeNotifier notifier;
    return notifier;
}

void CardChangeNotifier::post(const Uuid& cardID) {
    QMetaObject::invokeMethod(this, [this, cardID] { emit cardsDidChange(cardID); }, Qt::QueuedConnection);
}

}  // namespace mirvel
