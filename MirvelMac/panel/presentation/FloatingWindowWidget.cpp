#include "panel/presentation/FloatingWindowWidget.h"

#include "panel/kit/WindowStacking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace mirvel {

FloatingWindowWidget::FloatingWindowWidget(Qt::WindowFlags flags, QSize contentSize, WindowFill fill,
                                           bool movableByBackground)
    : QWidget(nullptr, flags), movableByBackground_(movableByBackground) {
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
    // Shown without activation, the window manager leaves the focus where it is: the
    // application the user works in keeps it, and a paste-back still reaches that application.
    setAttribute(Qt::WA_ShowWithoutActivating, !makeKey);
    show();
    raise();
    if (makeKey) activateWindow();
}

void FloatingWindowWidget::setFloatingLevel(bool floating) { setKeptAbove(*this, floating); }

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
