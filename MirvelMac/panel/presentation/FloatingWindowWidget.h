#pragma once

#include "panel/presentation/FloatingWindow.h"
#include "panel/presentation/WindowFill.h"

#include <QPointer>
#include <QWidget>

namespace mirvel {

// The Qt form shared by both floating window classes: a top-level widget without decorations
// that hosts one content widget over its whole area, hides itself on Escape (without telling
// anyone) and can be moved by dragging its background.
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
    FloatingWindowWidget(Qt::WindowFlags flags, QSize contentSize, WindowFill fill, bool movableByBackground);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> content_;
    bool movableByBackground_;
};

}  // namespace mirvel
