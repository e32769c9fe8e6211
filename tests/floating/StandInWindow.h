/*
 * Stands in for a real window where a test needs only the effects of calls. State changes
 * overwrite fields of a shared record, while ordering in and out is also appended to a list that
 * keeps the sequence. A test can hold the record and read it after the window's owner has
 * destroyed the window.
 */
#pragma once

#include "floating/FloatingWindow.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace mirvel::testing {

// A floating window that only remembers what was done to it, in a record that outlives it.
class StandInWindow final : public FloatingWindow {
public:
    struct Record {
        std::uintptr_t id = 1;
        bool shown = false;
        bool floating = true;
        QRect frame;
        QSize lockedSize;
        QWidget* content = nullptr;
        std::vector<std::string> calls;
        bool destroyed = false;
    };

    // The default argument is evaluated on each call, so windows built without a record do not
    // share one.
    explicit StandInWindow(std::shared_ptr<Record> record = std::make_shared<Record>()) : record(std::move(record)) {}
    ~StandInWindow() override { record->destroyed = true; }

    bool isShown() const override { return record->shown; }
    QRect frame() const override { return record->frame; }
    void setFrame(const QRect& frame) override { record->frame = frame; }
    void lockContentSize(QSize size) override { record->lockedSize = size; }
    void orderFront(bool makeKey) override {
        record->shown = true;
        record->calls.push_back(makeKey ? "front+key" : "front");
    }
    void orderOut() override {
        record->shown = false;
        record->calls.push_back("out");
    }
    void setFloatingLevel(bool floating) override { record->floating = floating; }
    bool isFloatingLevel() const override { return record->floating; }
    std::uintptr_t nativeId() const override { return record->id; }
    // Only the pointer is kept: the widget is neither reparented nor owned, unlike with a real
    // window.
    void setContent(QWidget* content) override { record->content = content; }

    std::shared_ptr<Record> record;
};

}  // namespace mirvel::testing
