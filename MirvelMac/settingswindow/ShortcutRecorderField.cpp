/*
 * A read-only line edit that shows a shortcut and records a new one after a click. While recorder_
 * is recording, key events go to handleRecordingKey instead of QLineEdit; once the recorder
 * reports the end, the field drops the focus. Losing the focus to another control also ends a
 * recording. refreshDisplay rebuilds the text from the recorder after such changes and on every
 * resize.
 */
#include "settingswindow/ShortcutRecorderField.h"

#include "settingswindow/RecorderKeyTranslation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>

namespace mirvel {

ShortcutRecorderField::ShortcutRecorderField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The layout alone decides the width, so a long shortcut cannot widen the field;
    // refreshDisplay shortens the text instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    refreshDisplay();
}

void ShortcutRecorderField::setOnShortcutChange(ShortcutRecorder::ChangeHandler handler) {
    recorder_.setOnShortcutChange(std::move(handler));
}

void ShortcutRecorderField::setShortcut(const ShortcutDescriptor& shortcut) {
    recorder_.setShortcut(shortcut);
    refreshDisplay();
}

bool ShortcutRecorderField::event(QEvent* event) {
    if (recorder_.isRecording()) {
        // Claim every key before the window's shortcuts and the focus chain see it.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which the next
            // branch records.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            handleRecordingKey(*static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QLineEdit::event(event);
}

void ShortcutRecorderField::keyPressEvent(QKeyEvent* event) {
    if (recorder_.isRecording()) {
        handleRecordingKey(*event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// event diverts presses only, so releases are handed to the recorder here.
void ShortcutRecorderField::keyReleaseEvent(QKeyEvent* event) {
    if (recorder_.isRecording()) {
        handleRecordingKey(*event);
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void ShortcutRecorderField::mousePressEvent(QMouseEvent* event) {
    event->accept();
    beginRecording();
}

// Qt sends this in place of the second press; the base class would select text.
void ShortcutRecorderField::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    beginRecording();
}

void ShortcutRecorderField::mouseMoveEvent(QMouseEvent* event) {
    // Nothing to select.
    event->accept();
}

void ShortcutRecorderField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The window going to the back, or a menu opening over it, hands the focus back
    // afterwards: the recording goes on. Any other control taking the focus ends it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // finishRecording clears the focus and so leads here as well, which means endRecording may be
    // called on a recording that is already over.
    recorder_.endRecording();
    refreshDisplay();
}

void ShortcutRecorderField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    refreshDisplay();
}

void ShortcutRecorderField::beginRecording() {
    recorder_.beginRecording();
    // Keys reach only the widget with the focus, so recording depends on taking it.
    setFocus(Qt::MouseFocusReason);
    refreshDisplay();
}

void ShortcutRecorderField::handleRecordingKey(const QKeyEvent& event) {
    const auto input = recorderInputEvent(event);
    if (!input) return;
    // The change handler may hide this field, or drop it later.
    const QPointer<ShortcutRecorderField> self(this);
    if (input->type == InputEventType::flagsChanged) {
        // The recorder is called first, so that self is tested after the change handler has run
        // and may have destroyed the field.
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
    // The handler may already have moved the focus elsewhere.
    if (hasFocus()) clearFocus();
}

void ShortcutRecorderField::refreshDisplay() {
    setPlaceholderText(QString::fromUtf8(ShortcutRecorder::placeholderText.data(),
                                         static_cast<qsizetype>(ShortcutRecorder::placeholderText.size())));
    const QString full = QString::fromStdString(recorder_.text());
    // Long texts lose their middle, keeping the modifiers' start and the key's end readable.
    const int room = contentsRect().width() - 2 * fontMetrics().horizontalAdvance(QLatin1Char(' '));
    // Before the field has a usable width, room can be zero or negative; the full text is then
    // set, and resizeEvent shortens it later.
    setText(room > 0 ? fontMetrics().elidedText(full, Qt::ElideMiddle, room) : full);
    setToolTip(full);
}

}  // namespace mirvel
