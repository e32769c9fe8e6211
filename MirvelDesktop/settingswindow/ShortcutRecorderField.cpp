#include "settingswindow/ShortcutRecorderField.h"

#include "kit/ContinuousRoundedRect.h"
#include "kit/PanelColors.h"
#include "kit/PanelTextStyle.h"
#include "settingswindow/RecorderKeyTranslation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>

namespace mirvel {
namespace {

constexpr int textPadding = 2;
constexpr double cornerRadius = 5;

QString qString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ShortcutRecorderField::ShortcutRecorderField(QWidget* parent) : QWidget(parent) {
    // One size below the rows' text, so that the prompt fits the field's width in full.
    setFont(panelFont(12, QFont::Normal));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    refreshDisplay();
}

void ShortcutRecorderField::setOnShortcutChange(ShortcutRecorder::ChangeHandler handler) {
    recorder_.setOnShortcutChange(std::move(handler));
}

void ShortcutRecorderField::setShortcut(const ShortcutDescriptor& shortcut) {
    recorder_.setShortcut(shortcut);
    refreshDisplay();
}

QString ShortcutRecorderField::text() const {
    return QString::fromStdString(recorder_.text());
}

QString ShortcutRecorderField::placeholderText() const {
    return qString(ShortcutRecorder::placeholderText);
}

QSize ShortcutRecorderField::sizeHint() const {
    return {170, 28};
}

bool ShortcutRecorderField::event(QEvent* event) {
    if (recorder_.isRecording()) {
        // Claim every key before the window's shortcuts and the focus chain see it.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            handleRecordingKey(*static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QWidget::event(event);
}

void ShortcutRecorderField::keyPressEvent(QKeyEvent* event) {
    if (recorder_.isRecording()) {
        handleRecordingKey(*event);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShortcutRecorderField::keyReleaseEvent(QKeyEvent* event) {
    if (recorder_.isRecording()) {
        handleRecordingKey(*event);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void ShortcutRecorderField::mousePressEvent(QMouseEvent* event) {
    event->accept();
    beginRecording();
}

void ShortcutRecorderField::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The window going to the back, or a menu opening over it, hands the focus back
    // afterwards: the recording goes on. Any other control taking the focus ends it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    recorder_.endRecording();
    refreshDisplay();
}

void ShortcutRecorderField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool highlighted = recorder_.isRecording() || hasFocus();
    const QColor border = highlighted ? palette().color(QPalette::Highlight) : panelColors::primary(palette(), 0.22);
    paintContinuousRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                               palette().color(QPalette::Base), border);
    // Long texts lose their middle, keeping the modifiers' start and the key's end readable.
    const QRect area = rect().adjusted(textPadding, 0, -textPadding, 0);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}

void ShortcutRecorderField::beginRecording() {
    recorder_.beginRecording();
    setFocus(Qt::MouseFocusReason);
    refreshDisplay();
}

void ShortcutRecorderField::handleRecordingKey(const QKeyEvent& event) {
    const auto input = recorderInputEvent(event);
    if (!input) return;
    // The change handler may hide this field, or drop it later.
    const QPointer<ShortcutRecorderField> self(this);
    if (input->type == InputEventType::flagsChanged) {
        if (recorder_.handleFlagsChanged(*input) && self) finishRecording();
        return;
    }
    switch (recorder_.handleKeyDown(*input)) {
    case ShortcutRecorder::KeyDownOutcome::refused: QApplication::beep(); break;
    case ShortcutRecorder::KeyDownOutcome::finished:
        if (self) finishRecording();
        break;
    }
}

void ShortcutRecorderField::finishRecording() {
    refreshDisplay();
    if (hasFocus()) clearFocus();
}

void ShortcutRecorderField::refreshDisplay() {
    setToolTip(text());
    setAccessibleName(text());
    update();
}

}  // namespace mirvel
