#pragma once

// moc cannot read the C++20 library headers that the identifier brings in.
#ifndef Q_MOC_RUN
#include "core/Uuid.h"
#endif

#include <QObject>

namespace mirvel {

// The one app-wide announcement that a card was saved, annotated or deleted. Posting never
// calls an observer from inside the poster: every observer runs later on the main thread, so a
// model that posts while it is in the middle of a change sees its own announcement afterwards.
class CardChangeNotifier final : public QObject {
    Q_OBJECT

public:
    static CardChangeNotifier& shared();

    void post(const Uuid& cardID);

signals:
    void cardsDidChange(const mirvel::Uuid& cardID);
};

}  // namespace mirvel
