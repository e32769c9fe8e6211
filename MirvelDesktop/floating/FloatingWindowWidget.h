#pragma once

#include "floating/FloatingWindow.h"
#include "floating/WindowFill.h"
#include "platform/WindowingSystem.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace mirvel {

// The Qt form shared by both floating window classes: a top-level widget without decorations
// that hosts one content widget over its whole area, hides itself on Escape (without telling
// anyone) and can be moved by dragging its background. The window manager's move starts only
// once a press on the background has dragged past the platform's drag distance: a move started
// on the press itself would outlive a quick click, with the window following the pointer.
// Brought to the front without the keyboard, the window does not accept it at all, until it is
// brought with the keyboard or the user clicks into it.
class FloatingWindowWidget : public QWidget, public FloatingWindow {
    Q_OBJECT

public:
    bool isShown() const override { return isVisible(); }
    QRect frame() const override { return geometry(); }
    void setFrame(const QRect& frame) override { setGeometry(frame); }
    void lockContentSize(QSize size) override { setFixedSize(size); }
    void orderFront(bool makeKey) override;
    void orderOut() override { hide(); }
    void setFloatingLevel(bool floating) override;
    bool isFloatingLevel() const override { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    std::uintptr_t nativeId() const override { return winId(); }
    void setContent(QWidget* content) override;

    void setMovableByBackground(bool movable) { movableByBackground_ = movable; }
    bool isMovableByBackground() const { return movableByBackground_; }

protected:
    FloatingWindowWidget(Qt::WindowFlags flags, QSize contentSize, WindowFill fill, bool movableByBackground,
                         std::shared_ptr<WindowingSystem> windowing);

    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void acceptFocus(bool accepts);

    std::shared_ptr<WindowingSystem> windowing_;
    QPointer<QWidget> content_;
    bool movableByBackground_;
    // Whether the server has the window on screen, as the toolkit last heard since it was shown.
    bool isOnScreen_ = false;
    // The window was asked to take the focus before it was on screen.
    bool activatesOnceOnScreen_ = false;
    // The level changed since the native window was made: it is made anew before the next showing.
    bool remakesNativeWindow_ = false;
    // Where the left button went down on the background, until it is let go or the drag
    // becomes the window manager's move.
    std::optional<QPoint> backgroundPress_;
};

}  // namespace mirvel
