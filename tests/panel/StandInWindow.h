/*
 * Implements the floating window interface with plain fields, so a test can read or preset what
 * the panel sees without a real window. Showing and hiding are also logged in order, while the
 * other setters just overwrite their value.
 */
#pragma once

#include "panel/presentation/FloatingWindow.h"

#include <QWidget>

#include <string>
#include <vector>

namespace mirvel::testing {

// A floating window that only remembers what was done to it.
class StandInWindow final : public FloatingWindow {
public:
    explicit StandInWindow(std::uintptr_t id = 1) : id_(id) {}

    bool isShown() const override { return shown; }
    QRect frame() const override { return frameGeometry; }
    void setFrame(const QRect& frame) override { frameGeometry = frame; }
    void lockContentSize(QSize size) override { lockedSize = size; }
    void orderFront(bool makeKey) override {
        shown = true;
        // The suffix records whether the caller asked for the keyboard focus.
        calls.push_back(makeKey ? "front+key" : "front");
    }
    void orderOut() override {
        shown = false;
        // Logged even if the window was already hidden, so repeated calls show up.
        calls.push_back("out");
    }
    void setFloatingLevel(bool value) override { floating = value; }
    bool isFloatingLevel() const override { return floating; }
    std::uintptr_t nativeId() const override { return id_; }
    void setContent(QWidget* value) override { content = value; }

    bool shown = false;
    bool floating = true;
    QRect frameGeometry;
    QSize lockedSize;
    // Not owned; the widget is not deleted with the window.
    QWidget* content = nullptr;
    std::vector<std::string> calls;

private:
    std::uintptr_t id_;
};

}  // namespace mirvel::testing
