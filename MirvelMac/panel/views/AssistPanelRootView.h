#pragma once

#include <QPointer>
#include <QWidget>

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

    AssistPanelRootView(AssistPanelModel& model, MirvelSettingsStore& settings, bool isPinned, Actions actions,
                        QWidget* parent = nullptr);

    bool isPinned() const { return isPinned_; }
    AssistPanelView& panel() const { return *panel_; }

private:
    void refresh();
    void togglePin();
    void openSettings();
    void selectRewrite(const std::string& text);
    void save();

    QPointer<AssistPanelModel> model_;
    MirvelSettingsStore& settings_;
    bool isPinned_;
    Actions actions_;
    AssistPanelView* panel_;
};

}  // namespace mirvel
