#include "floating/FloatingWindowWidget.h"

#include "kit/WindowStacking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace mirvel {

FloatingWindowWidget::FloatingWindowWidget(Qt::WindowFlags flags, QSize contentSize, WindowFill fill,
                                           bool movableByBackground, std::shared_ptr<WindowingSystem> windowing)
    : QWidget(nullptr, flags), windowing_(std::move(windowing)), movableByBackground_(movableByBackground) {
    // Mapped with a user time of 0, which tells the window manager to leave the keyboard where
    // it is: the application the user works in keeps it, and a paste-back still reaches it. The
    // toolkit reads this once, when it makes the native window, so it holds for every showing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle("Mirvel");
    if (fill == WindowFill::translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        setAutoFillBackground(true);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    resize(contentSize);
}

void FloatingWindowWidget::orderFront(bool makeKey) {
    // Only a hidden window is made anew (see setFloatingLevel): one on screen is not shown again.
    if (remakesNativeWindow_ && !isVisible()) {
        remakesNativeWindow_ = false;
        destroy();
    }
    // A user time of 0 speaks for the mapping only. Some managers take a window that asks to be
    // raised while another was raised last for one that asks for the focus (xfwm4 does), and
    // some hand the keyboard to the window on top when the one that had it closes: only a window
    // that does not accept the keyboard is safe from both.
    acceptFocus(makeKey);
    show();
    raise();
    windowHandle()->installEventFilter(this);
    if (!makeKey) return;
    // The toolkit keeps an activation asked for before the window is on screen until the window
    // next maps, even when it was hidden meanwhile: a later showing on the shortcut's path would
    // take the focus. Asked for once the window is on screen, none is left over.
    if (isOnScreen_) {
        activateWindow();
    } else {
        activatesOnceOnScreen_ = true;
    }
}

void FloatingWindowWidget::hideEvent(QHideEvent* event) {
    isOnScreen_ = false;
    activatesOnceOnScreen_ = false;
    QWidget::hideEvent(event);
}

void FloatingWindowWidget::acceptFocus(bool accepts) {
    // The widget's own record of the flag, which it hands the native window again whenever its
    // flags change and which keeps it from asking for the focus on a click; the windowing system
    // gives the native window the input hint and takes it out of the focus hand-offs the toolkit
    // always signs it up for.
    setWindowFlagInPlace(*this, Qt::WindowDoesNotAcceptFocus, !accepts);
    windowing_->setAcceptsFocus(winId(), accepts);
}

bool FloatingWindowWidget::eventFilter(QObject* watched, QEvent* event) {
    // A click into the window is the user's choice of it: it takes the keyboard, as any window
    // clicked into does.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress &&
        windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
        acceptFocus(true);
        activateWindow();
    }
    // The toolkit tells the window that it went on or off screen as the server mapped or
    // unmapped it; word of a mapping that arrives after the window was hidden again is stale.
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        isOnScreen_ = windowHandle()->isExposed() && isVisible();
        if (isOnScreen_ && activatesOnceOnScreen_) {
            activatesOnceOnScreen_ = false;
            activateWindow();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingWindowWidget::setFloatingLevel(bool floating) {
    // The toolkit makes a window whose level changed anew at its next showing, in the middle of
    // it: under a native id this widget never learns, and signed up for the focus hand-offs again
    // just before it is mapped. Made anew before that showing instead, the window is the one
    // this widget names, and it refuses the keyboard from its first mapping.
    if (floating != isFloatingLevel() && testAttribute(Qt::WA_WState_Created)) remakesNativeWindow_ = true;
    setKeptAbove(*this, floating);
}

void FloatingWindowWidget::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) {
        layout()->removeWidget(content_);
        content_->setParent(nullptr);
    }
    content_ = content;
    if (content) {
        layout()->addWidget(content);
        content->show();
    }
}

void FloatingWindowWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FloatingWindowWidget::mousePressEvent(QMouseEvent* event) {
    // Only presses that no content widget took reach the window: those on its background.
    if (movableByBackground_ && event->button() == Qt::LeftButton && windowHandle()) {
        backgroundPress_ = event->globalPosition().toPoint();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FloatingWindowWidget::mouseMoveEvent(QMouseEvent* event) {
    // A release that never arrived (the window hidden meanwhile) leaves no press behind.
    if (backgroundPress_ && !event->buttons().testFlag(Qt::LeftButton)) backgroundPress_.reset();
    if (!backgroundPress_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint dragged = event->globalPosition().toPoint() - *backgroundPress_;
    if (dragged.manhattanLength() < QApplication::startDragDistance()) return;
    backgroundPress_.reset();
    // The window manager takes the pointer from here and ends the move when the button is let go.
    windowHandle()->startSystemMove();
}

void FloatingWindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!backgroundPress_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    backgroundPress_.reset();
    event->accept();
}

}  // namespace mirvel
