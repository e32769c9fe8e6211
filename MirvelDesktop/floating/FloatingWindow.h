#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

class QWidget;

namespace mirvel {

// What the panel's controller, the presentation coordinator's actions and the placement need
// of a floating window. The windows have no decorations: the frame is the content's area.
class FloatingWindow {
public:
    virtual ~FloatingWindow() = default;

    virtual bool isShown() const = 0;
    // In the window system's coordinates.
    virtual QRect frame() const = 0;
    virtual void setFrame(const QRect& frame) = 0;
    // The user cannot resize the window: its smallest and largest size become this size.
    virtual void lockContentSize(QSize size) = 0;
    // Shows and raises the window without taking the keyboard focus; with `makeKey` it also
    // takes the focus.
    virtual void orderFront(bool makeKey) = 0;
    virtual void orderOut() = 0;
    // Floating windows stay above ordinary ones.
    virtual void setFloatingLevel(bool floating) = 0;
    virtual bool isFloatingLevel() const = 0;
    // The native id that event monitors and activation requests name the window by.
    virtual std::uintptr_t nativeId() const = 0;
    // Hosts the widget as the window's whole content, or none; a widget taken out is kept
    // alive, without a parent, for another window.
    virtual void setContent(QWidget* content) = 0;
};

}  // namespace mirvel
