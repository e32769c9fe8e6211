#pragma once

// moc cannot read the C++20 library headers that the reader and the scheduler bring in.
#ifndef Q_MOC_RUN
#include "panel/views/StreamingAnswerReader.h"
#include "runtime/Scheduler.h"
#endif

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace mirvel {

class AssistPanelModel;
class AssistPanelView;
class MirvelSettingsStore;

// What the assist panel's window hosts: the panel drawn from the panel model and the settings,
// redrawn in place whenever either changes, with the pin flag as its own state. It starts the
// two actions that change data outside the panel: saving the suggested card, and putting a
// chosen rewrite in place of the selection, each in a main-thread task of its own.
//
// An answer that is arriving is redrawn at most once per frame of the display, however often it
// grows: each update then shows all the text received by then. Everything else, the answer's
// first update and its end included, is drawn at once.
class AssistPanelRootView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onClose;
        std::function<void()> onOpenSettings;
        std::function<void(bool)> onPinStateChange;
        // Runs just before a rewrite goes back to the source application.
        std::function<void()> onPrepareForRewriteReplacement;
    };

    // The time between two redraws of an arriving answer: a display's frame at 60 Hz.
    static constexpr std::chrono::milliseconds frameInterval{16};

    // Timed redraws wait on `scheduler`, which must outlive the view.
    AssistPanelRootView(AssistPanelModel& model, MirvelSettingsStore& settings, bool isPinned, Actions actions,
                        Scheduler& scheduler, QWidget* parent = nullptr);

    bool isPinned() const { return isPinned_; }
    AssistPanelView& panel() const { return *panel_; }

private:
    // Redraws now, or when a redraw of the arriving answer came less than a frame ago, once that
    // frame is over.
    void refreshStateChange();
    void refresh();
    void togglePin();
    void openSettings();
    void selectRewrite(const std::string& text);
    void save();

    QPointer<AssistPanelModel> model_;
    MirvelSettingsStore& settings_;
    bool isPinned_;
    Actions actions_;
    Scheduler& scheduler_;
    AssistPanelView* panel_;
    // Reads the arriving answer on from where the last redraw stopped.
    StreamingAnswerReader answerReader_;
    bool showsArrivingAnswer_ = false;
    std::chrono::steady_clock::time_point lastRefresh_{};
    // Counts redraws, so that a waiting redraw that another one overtook does nothing.
    std::uint64_t refreshes_ = 0;
    bool refreshWaiting_ = false;
};

}  // namespace mirvel
