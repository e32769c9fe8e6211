#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace mirvel {

// A quiet bullet line offering a choice. With an action the whole rounded row is one button: it
// highlights under the pointer (fading over 0.12 s) and runs the action on a click, or on Enter
// or Space when it has the keyboard focus. Without an action it is plain content: no highlight,
// and its text can be selected.
class AssistPanelEditorialOptionRow : public QWidget {
    Q_OBJECT

public:
    AssistPanelEditorialOptionRow(qreal bulletOpacity, int verticalPadding, QWidget* content,
                                  QWidget* parent = nullptr);

    // An empty action makes the row plain content again.
    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(action_); }
    bool isHovered() const { return hovered_; }
    QWidget& content() const { return *content_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setHovered(bool hovered);
    void updateHighlight();

    qreal bulletOpacity_;
    int verticalPadding_;
    QWidget* content_;
    std::function<void()> action_;
    bool hovered_ = false;
    QVariantAnimation highlight_;
};

}  // namespace mirvel
