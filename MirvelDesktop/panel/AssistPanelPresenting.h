#pragma once

namespace mirvel {

// What the shortcut flow does with the assist panel: the panel controller implements it.
class AssistPanelPresenting {
public:
    virtual ~AssistPanelPresenting() = default;

    // Brings the panel forward; `passive` on the shortcut path, where the application the user
    // works in keeps the keyboard focus.
    virtual void present(bool passive) = 0;
    virtual void dismiss() = 0;
    virtual bool isPinned() const = 0;
};

}  // namespace mirvel
