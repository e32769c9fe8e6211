// The settings window in its main states, on the preview environment over a simulated desktop.
#include "ScreenshotScene.h"

#include "environment/MacAppEnvironment.h"
#include "environment/SimulatedDesktopServices.h"
#include "platform/PreviewStartupLaunchService.h"
#include "settingswindow/MacSettingsView.h"
#include "settingswindow/ShortcutRecorderField.h"

#include <QApplication>
#include <QMouseEvent>

namespace mirvel::screenshots {
namespace {

using testing::SimulatedDesktopServices;

struct SceneState {
    bool accessGranted = false;
    LaunchAtLoginStatus loginItem = LaunchAtLoginStatus::disabled();
};

std::unique_ptr<MacSettingsView> settingsView(const SceneState& state, const std::function<void(MacSettingsViewModel&)>& change = {}) {
    auto simulated = std::make_shared<SimulatedDesktopServices>();
    simulated->desktop.trust.trusted = state.accessGranted;
    MacAppEnvironment environment = MacAppEnvironment::preview(SimulatedDesktopServices::make(simulated));
    environment.startupConfiguration =
        std::make_shared<StartupConfigurationController>(std::make_shared<PreviewStartupLaunchService>(state.loginItem));
    auto view = std::make_unique<MacSettingsView>(std::make_unique<MacSettingsViewModel>(std::move(environment), [] {}));
    view->model().refreshSystemStatus();
    if (change) change(view->model());
    return view;
}

const SceneRegistration fresh{"settings-window", [] { return settingsView({}); }};

const SceneRegistration customised{"settings-custom-shortcut", [] {
    return settingsView({.accessGranted = true, .loginItem = LaunchAtLoginStatus::requiresApproval()}, [](MacSettingsViewModel& model) {
        model.applyRecordedShortcut({.kind = ShortcutDescriptorKind::hotKey, .keyCode = 40, .modifierFlagsRawValue = 0xC0000});
        model.setKeepsAssistOpen(true);
        model.setInsertsTranslation(true);
        model.selectTargetLanguage(ReadingTranslationTargetLanguage::japanese);
        model.selectProviderChoice(SettingsProviderChoice::openAI);
    });
}};

// Clicked: the recorder waits for keys.
const SceneRegistration recording{"settings-recording-shortcut", [] {
    auto view = settingsView({.accessGranted = true}, [](MacSettingsViewModel& model) {
        model.selectShortcutPreset(ShortcutPresetChoice::custom);
    });
    auto* field = view->findChild<ShortcutRecorderField*>();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), field->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &click);
    return view;
}};

const SceneRegistration coffeeThanks{"settings-coffee-thanks", [] {
    return std::make_unique<CoffeeThanksAlert>();
}};

}  // namespace
}  // namespace mirvel::screenshots
