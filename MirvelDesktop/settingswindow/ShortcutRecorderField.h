#pragma once

// moc cannot read the C++20 library headers that the shortcut record brings in.
#ifndef Q_MOC_RUN
#include "settingswindow/ShortcutRecorder.h"
#endif

#include <QWidget>

namespace mirvel {

// The click-to-record field of the shortcut row: a bordered field that shows the shortcut, or
// asks for one while it records. A click starts a recording; while it records, every key goes
// to the recorder, also combinations that would otherwise trigger a shortcut of the window or
// move the focus (Tab). Escape, a recorded shortcut or another control taking the focus end it.
class ShortcutRecorderField final : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutRecorderField(QWidget* parent = nullptr);

    // Called with every newly recorded shortcut; it may hide the field.
    void setOnShortcutChange(ShortcutRecorder::ChangeHandler handler);
    // The bound shortcut, shown unless a recording is under way.
    void setShortcut(const ShortcutDescriptor& shortcut);
    const ShortcutRecorder& recorder() const { return recorder_; }

    // What the field shows in full (a long text loses its middle on screen), and what it would
    // show were it empty.
    QString text() const;
    QString placeholderText() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void beginRecording();
    // Hands a recording key to the recorder.
    void handleRecordingKey(const QKeyEvent& event);
    // Gives up the focus; losing it ends the recording.
    void finishRecording();
    void refreshDisplay();

    ShortcutRecorder recorder_;
};

}  // namespace mirvel
