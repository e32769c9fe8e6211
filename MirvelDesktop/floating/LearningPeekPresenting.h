#pragma once

namespace mirvel {

// The assist panel's view of the learning peek, which the peek's controller implements: the
// shortcut flow shows it when nothing is selected, the panel hides it whenever the panel is
// presented, and passes the application's activation changes on to it.
class LearningPeekPresenting {
public:
    virtual ~LearningPeekPresenting() = default;

    // Loads a card and presents the peek; `passive` as for the panel's presentation.
    virtual void show(bool passive) = 0;
    virtual void hide() = 0;
    virtual void handleBecomeActive() = 0;
    virtual void handleResignActive() = 0;
};

}  // namespace mirvel
