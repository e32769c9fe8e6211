#pragma once

#include <QWidget>

#include <functional>

namespace mirvel {

class PanelLinkButton;

// "Configure a model" with the way to the settings, shown while only the preview model answers.
class ModelConfigurationPromptSection : public QWidget {
    Q_OBJECT

public:
    explicit ModelConfigurationPromptSection(std::function<void()> onOpenSettings, QWidget* parent = nullptr);

    PanelLinkButton& openSettingsButton() const { return *openSettings_; }

private:
    PanelLinkButton* openSettings_;
};

}  // namespace mirvel
