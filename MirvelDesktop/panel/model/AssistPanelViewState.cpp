/*
 * Finds the kind by asking which payload the state holds; with none of the three it is idle.
 */
#include "panel/model/AssistPanelViewState.h"

namespace mirvel {

AssistPanelViewState::Kind AssistPanelViewState::kind() const {
    if (progress()) return Kind::streaming;
    if (outcome()) return Kind::loaded;
    if (failureMessage()) return Kind::failed;
    return Kind::idle;
}

}  // namespace mirvel
