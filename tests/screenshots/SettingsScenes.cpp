// The settings window in its main states, on the preview environment over a simulated desktop.
#include "ScreenshotScene.h"

#include "environment/AppEnvironment.h"
#include "environment/SimulatedDesktopServices.h"
#include "core/Error.h"
#include "platform/InMemoryPreferencesStore.h"
#include "platform/PreviewStartupLaunchService.h"
#include "platform/linux/XdgAutostartLaunchService.h"
#include "settings/SettingsTestSupport.h"
#include "settingswindow/AppVersionInfo.h"
#include "settingswindow/LocalModelSectionPlan.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/ShortcutRecorderField.h"
#include "shortcut/SystemGlobalShortcutService.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>

#include <chrono>

namespace mirvel::screenshots {
namespace {

using testing::SimulatedDesktopServices;

struct SceneState {
    bool accessGranted = false;
    LaunchAtLoginStatus loginItem = LaunchAtLoginStatus::disabled();
    // A running shortcut service whose key combinations another program holds, in place of the
    // preview's, which arms nothing.
    bool combinationsTaken = false;
    // The keys' store in place of the preview's own.
    std::shared_ptr<CredentialStore> keyring;
};

// Runs the event loop until the condition holds (or a few seconds have passed), for states
// that work off the main thread reaches.
void waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The version line names the commit the build was configured at: the pictures show a fixed one
// instead, so that they change only when the window does. The view writes the line on every
// change of its model; this runs after it.
void pinVersionLine(SettingsView& view) {
    auto* line = view.findChild<QLabel*>(QStringLiteral("versionLine"));
    const auto pin = [line] {
        line->setText(QString::fromStdString(AppVersionInfo::fromEntries("0.1.0", "a1b2c3d4e5").versionLine()));
    };
    pin();
    QObject::connect(&view.model(), &SettingsViewModel::changed, line, pin);
}

std::unique_ptr<SettingsView> settingsView(const SceneState& state, const std::function<void(SettingsViewModel&)>& change = {}) {
    auto simulated = std::make_shared<SimulatedDesktopServices>();
    simulated->desktop.trust.trusted = state.accessGranted;
    AppEnvironment environment = AppEnvironment::preview(SimulatedDesktopServices::make(simulated));
    environment.startupConfiguration =
        std::make_shared<StartupConfigurationController>(std::make_shared<PreviewStartupLaunchService>(state.loginItem));
    if (state.keyring) {
        environment.settings = std::make_shared<MirvelSettingsStore>(std::make_shared<InMemoryPreferencesStore>(), state.keyring,
                                                                     EnvironmentVariables{}, false, *environment.desktop.log);
    }
    if (state.combinationsTaken) {
        auto shortcuts = SystemGlobalShortcutService::create(
            environment.settings->shortcut(), {simulated->hotKeys, simulated->eventMonitors, simulated->desktop.trust,
                                               simulated->desktop.scheduler, simulated->desktop.log});
        shortcuts->registerHandler([]() -> QCoro::Task<void> { co_return; });
        simulated->hotKeys.registerStatus = HotKeyRegistrar::takenStatus;
        environment.shortcutService = std::move(shortcuts);
    }
    // Nothing leaves this machine: the model lists are asked of a closed local port.
    SettingsWindowServices services{.openAccessibilitySettings = [] {},
                                    .catalog = HostedModelCatalogClient("http://127.0.0.1:9", "http://127.0.0.1:9")};
    auto view = std::make_unique<SettingsView>(std::make_unique<SettingsViewModel>(std::move(environment), std::move(services)));
    pinVersionLine(*view);
    // On screen first, as a window would be: it reads the system status when it appears.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    if (change) change(view->model());
    // Wrapped captions settle their height over a few layout passes; take the picture after them.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    return view;
}

void selectProvider(SettingsViewModel& model, LLMProviderKind kind) {
    model.environment().settings->updateLLM([kind](MirvelLLMSettings& llm) { llm.selectProvider(kind); });
}

const SceneRegistration fresh{"settings-window", [] { return settingsView({}); }};

const SceneRegistration customised{"settings-custom-shortcut", [] {
    return settingsView({.accessGranted = true, .loginItem = LaunchAtLoginStatus::requiresApproval()}, [](SettingsViewModel& model) {
        model.applyRecordedShortcut({.kind = ShortcutDescriptorKind::hotKey, .keyCode = 40, .modifierFlagsRawValue = 0xC0000});
        model.setKeepsAssistOpen(true);
        model.setInsertsTranslation(true);
        model.selectTargetLanguage(ReadingTranslationTargetLanguage::japanese);
        model.selectProviderChoice(SettingsProviderChoice::openAI);
    });
}};

const SceneRegistration openAI{"settings-provider-openai", [] {
    return settingsView({.accessGranted = true}, [](SettingsViewModel& model) {
        selectProvider(model, LLMProviderKind::openAI);
        model.providerEditor().setAPIKey("sk-example-key");
        model.providerEditor().setOrganization("org-example");
        model.providerEditor().setModel("my-fine-tuned-model");
    });
}};

// A session without a keyring: the key typed is kept in its field, and said not to be stored.
const SceneRegistration keyNotStored{"settings-provider-openai-key-not-stored", [] {
    auto keyring = std::make_shared<ScriptedCredentialStore>();
    keyring->failingWrites = {"openAI"};
    keyring->refusal = "No keyring is available";
    return settingsView({.accessGranted = true, .keyring = keyring}, [](SettingsViewModel& model) {
        selectProvider(model, LLMProviderKind::openAI);
        model.providerEditor().setAPIKey("sk-example-key");
        model.providerEditor().finishTyping();
        model.environment().settings->finishPendingWrites(std::chrono::seconds(5));
    });
}};

const SceneRegistration missingKey{"settings-provider-gemini-missing-key", [] {
    return settingsView({.accessGranted = true}, [](SettingsViewModel& model) { selectProvider(model, LLMProviderKind::gemini); });
}};

// On this build setting a managed model up fails: the reason shows under the status.
const SceneRegistration localModel{"settings-provider-local-model-failed", [] {
    return settingsView({.accessGranted = true}, [](SettingsViewModel& model) {
        selectProvider(model, LLMProviderKind::gemma4E4BLocal);
        LocalModelController& controller = model.localModels();
        waitUntil([&] { return localModelStatusText(controller.status()) != "Checking model availability"; });
        controller.prepare();
        waitUntil([&] { return !controller.operationInProgress(); });
    });
}};

const SceneRegistration customAPI{"settings-provider-custom-api", [] {
    return settingsView({.accessGranted = true}, [](SettingsViewModel& model) {
        selectProvider(model, LLMProviderKind::api);
        model.providerEditor().setEndpoint("api.example.org/v1");
        model.providerEditor().setModel("provider-model-name");
    });
}};

// A preset that another program holds: the double tap armed before still works.
const SceneRegistration shortcutTaken{"settings-shortcut-taken", [] {
    return settingsView({.accessGranted = true, .combinationsTaken = true}, [](SettingsViewModel& model) {
        model.selectShortcutPreset(ShortcutPresetChoice::controlOptionSpace);
    });
}};

// Switched on from a folder whose path desktops would not start Mirvel from.
const SceneRegistration loginRefused{"settings-login-refused", [] {
    return settingsView({.accessGranted = true}, [](SettingsViewModel& model) {
        try {
            XdgAutostartLaunchService::entryText("/home/ann/Apps/100% Mirvel/mirvel");
        } catch (const PlatformError& refusal) {
            model.environment().startupConfiguration->setErrorMessage(refusal.message());
        }
    });
}};

// Clicked: the recorder waits for keys.
const SceneRegistration recording{"settings-recording-shortcut", [] {
    auto view = settingsView({.accessGranted = true}, [](SettingsViewModel& model) {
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
