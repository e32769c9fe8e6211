/*
 * Builds the real settings view on top of the simulated services and checks it as a user or a
 * screen reader would meet it: sections, rows, titles, enabled states and focus. Input goes in
 * through mouse clicks, key presses and menu signals, and the results are read from the widgets
 * and from the settings store. The view is created at the first request, so a test can arrange the
 * system and the store before that moment. Sections are found by their position among those shown,
 * which shifts when the provider changes. The last tests cover the window around the view.
 */
#include "kit/UnnamedControls.h"
#include "settings/SettingsTestSupport.h"
#include "settingswindow/AppVersionInfo.h"
#include "settingswindow/SettingsMenu.h"
#include "settingswindow/SettingsSection.h"
#include "settingswindow/SettingsSwitch.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindowController.h"
#include "settingswindow/SettingsWindowFixture.h"
#include "settingswindow/ShortcutRecorderField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::SettingsWindowFixture;

// What is on screen of the form: the sections and rows shown, in order.
std::vector<SettingsSection*> shownSections(const QWidget& view) {
    // Visibility is asked relative to the view, so a section counts as shown even if the view
    // itself is not on screen. Sections hidden for the current provider are left out and take no
    // index.
    std::vector<SettingsSection*> shown;
    for (SettingsSection* section : view.findChildren<SettingsSection*>()) {
        if (section->isVisibleTo(&view)) shown.push_back(section);
    }
    return shown;
}

// Gives the titles of the visible rows only, so a row that is hidden rather than removed does not
// disturb the comparison.
QStringList rowTitles(const SettingsSection& section) {
    QStringList titles;
    for (const SettingsRow* row : section.findChildren<SettingsRow*>()) {
        if (row->isVisibleTo(&section)) titles << row->title();
    }
    return titles;
}

template <typename Widget>
Widget* named(const QWidget& parent, const char* name) {
    // The type and the object name must both match. A miss is recorded as a failure with the name
    // and null is returned, because the fatal gtest assertions cannot be used in a function that
    // returns a value.
    auto* found = parent.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Finds a button by its exact text, including hidden and disabled ones, so callers can check those
// states on the result.
QPushButton* button(const QWidget& parent, const QString& title) {
    for (QPushButton* candidate : parent.findChildren<QPushButton*>()) {
        if (candidate->text() == title) return candidate;
    }
    ADD_FAILURE() << title.toStdString();
    return nullptr;
}

// The settings content on screen, offscreen.
class SettingsView : public ::testing::Test, protected SettingsWindowFixture {
protected:
    // Runs before the view exists, so the first display already has no update check and no
    // permission. Tests that need other values change them before or after the first call to
    // shown().
    SettingsView() {
        updates->canCheck = false;
        simulated->desktop.trust.trusted = false;
    }

    // The first call creates and shows the view, and later calls return the same one. Anything the
    // view should find when it opens has to be set before this first call, and section() counts as
    // such a call too.
    mirvel::SettingsView& shown() {
        if (!view) {
            view = std::make_unique<mirvel::SettingsView>(makeModel());
            view->show();
        }
        return *view;
    }

    // Searches again at each call, so the same index can give another section after a provider
    // change. An index beyond the shown sections throws from at() instead of reading past the end.
    SettingsSection& section(int index) { return *shownSections(shown()).at(static_cast<std::size_t>(index)); }

    // As a member of the derived class it is destroyed before the base fixture, so the view goes
    // away while the services it uses still exist.
    std::unique_ptr<mirvel::SettingsView> view;
};

TEST_F(SettingsView, TheFormHoldsItsSectionsInOrderWithTheControlsInOneColumn) {
    QStringList headings;
    for (const SettingsSection* each : shownSections(shown())) headings << each->heading();
    EXPECT_EQ(headings, (QStringList{"", "System", "Translate in Reading Mode", "AI provider"})) << "the preview adds no section";
    for (const SettingsRow* row : shown().findChildren<SettingsRow*>()) {
        if (!row->isVisibleTo(view.get())) continue;
        EXPECT_EQ(row->column()->width(), 272) << row->title().toStdString();
        // Equal widths alone would not line the controls up. The right edge of each column must
        // also meet the right edge of its row's contents.
        EXPECT_EQ(row->column()->geometry().right(), row->contentsRect().right()) << row->title().toStdString();
    }
    EXPECT_EQ(shown().width(), 560);
    EXPECT_EQ(shown().height(), 840);
    EXPECT_EQ(shown().minimumHeight(), 700);
    EXPECT_EQ(shown().maximumHeight(), 900);
}

TEST_F(SettingsView, HeaderShowsTheNameTheVersionAndADisabledUpdateCheck) {
    const QWidget& header = section(0);
    EXPECT_EQ(named<QLabel>(header, "versionLine")->text().toStdString(), appVersionInfo().versionLine());
    EXPECT_FALSE(button(header, "Check for Updates...")->isEnabled());
    bool nameShown = false;
    // The label is looked for by its text among all labels of the header, so this check does not
    // depend on its position or object name.
    for (const QLabel* label : header.findChildren<QLabel*>()) nameShown = nameShown || label->text() == "Mirvel";
    EXPECT_TRUE(nameShown);
}

TEST_F(SettingsView, SystemSectionFollowsTheLoginItemThePermissionAndTheShortcut) {
    // Set before section(1) creates the view, so the button below proves that the view reads the
    // status by itself when it opens.
    loginItem->systemStatus = LaunchAtLoginStatus::requiresApproval();
    SettingsSection& system = section(1);
    EXPECT_EQ(rowTitles(system), (QStringList{"Launch at Login", "System Access", "Keep Assist window open", "Shortcut"}));
    EXPECT_TRUE(button(system, "Open Login Items")->isVisible()) << "read when the view came on screen";
    EXPECT_FALSE(named<SettingsSwitch>(system, "launchAtLogin")->isChecked());
    EXPECT_EQ(named<QLabel>(system, "systemAccessState")->text(), "Required");
    EXPECT_TRUE(button(system, "Open Settings")->isVisible());

    auto* presets = named<SettingsMenu>(system, "shortcutPresets");
    auto* recorder = system.findChild<ShortcutRecorderField*>();
    EXPECT_EQ(presets->width(), 188);
    EXPECT_EQ(presets->shownTitle(), "Double-tap Alt");
    EXPECT_FALSE(recorder->isVisible());

    // Sends the signal of a user's choice without opening the popup. Index 3 is Custom, which
    // brings up the recorder and narrows the menu to its arrow.
    emit presets->activated(3);
    EXPECT_TRUE(recorder->isVisible());
    EXPECT_EQ(recorder->size(), QSize(170, 28));
    EXPECT_EQ(presets->width(), 34);
    EXPECT_EQ(presets->shownTitle(), "");

    // Granted elsewhere, then Mirvel becomes active again.
    simulated->desktop.trust.trusted = true;
    loginItem->systemStatus = LaunchAtLoginStatus::enabled();
    // Emits the application's own signal by hand, as no real switch between programs takes place.
    // The view must respond by reading both the permission and the login item again, since neither
    // announces its change.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(named<QLabel>(system, "systemAccessState")->text(), "Allowed");
    EXPECT_TRUE(named<SettingsSwitch>(system, "launchAtLogin")->isChecked());
    EXPECT_FALSE(button(system, "Open Login Items")->isVisible());
}

TEST_F(SettingsView, AShortcutThatCannotBeArmedIsExplainedUnderItsRow) {
    SettingsSection& system = section(1);
    auto* problem = named<QLabel>(system, "shortcutProblem");
    // The label exists from the start and is only hidden, which is why it can be fetched before
    // there is any problem to report.
    EXPECT_FALSE(problem->isVisible());

    simulated->hotKeys.registerStatus = HotKeyRegistrar::takenStatus;
    emit named<SettingsMenu>(system, "shortcutPresets")->activated(0);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), "Taken by another program. Double-tap Alt still works.");

    // Registration is still set to fail here, but index 2 is the double tap, which registers no
    // combination. The explanation therefore has to disappear.
    emit named<SettingsMenu>(system, "shortcutPresets")->activated(2);
    EXPECT_FALSE(problem->isVisible());
}

TEST_F(SettingsView, ARecordingInTheViewIsStoredAndKeepsTheRecorder) {
    SettingsSection& system = section(1);
    emit named<SettingsMenu>(system, "shortcutPresets")->activated(3);
    auto* recorder = system.findChild<ShortcutRecorderField*>();
    // Without an active window Qt gives no widget the focus, and the recorder ends a recording
    // when it loses the focus.
    QApplication::setActiveWindow(view.get());
    QTest::mouseClick(recorder, Qt::LeftButton);
    QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(settings().shortcut().displayText(), "Alt+Ctrl+K");
    EXPECT_TRUE(recorder->isVisible());
    EXPECT_EQ(recorder->text(), "Alt+Ctrl+K");

    // Records a second time from the same field. Alt+Ctrl+Space is one of the presets, so this
    // time the menu takes over the display and the recorder goes.
    QTest::mouseClick(recorder, Qt::LeftButton);
    QTest::keyClick(recorder, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(recorder->isVisible()) << "a recorded preset hides the recorder";
    EXPECT_EQ(named<SettingsMenu>(system, "shortcutPresets")->shownTitle(), "Alt+Ctrl+Space");
}

TEST_F(SettingsView, TranslationSectionDimsTheLanguageWhileTheSwitchIsOff) {
    SettingsSection& translation = section(2);
    EXPECT_EQ(rowTitles(translation), (QStringList{"Insert translation", "Target language"}));
    auto* language = named<SettingsMenu>(translation, "targetLanguage");
    EXPECT_FALSE(language->isEnabled());
    EXPECT_EQ(language->shownTitle(), "Chinese (Simplified)");
    // A real click on the switch is used, so the whole way from the widget through the model to
    // the store and back to the menu is covered.
    QTest::mouseClick(named<SettingsSwitch>(translation, "insertsTranslation"), Qt::LeftButton);
    EXPECT_TRUE(settings().insertsReadingTranslation());
    EXPECT_TRUE(language->isEnabled());
}

TEST_F(SettingsView, ProviderSectionShowsTheProviderMenu) {
    SettingsSection& provider = section(3);
    EXPECT_EQ(rowTitles(provider), (QStringList{"Provider"}));
    auto* menu = named<SettingsMenu>(provider, "provider");
    EXPECT_EQ(menu->width(), 188);
    EXPECT_EQ(menu->shownTitle(), "Preview");
    // Index 1 is OpenAI. The title is checked after the store, because the menu is redrawn from
    // the stored provider.
    emit menu->activated(1);
    EXPECT_EQ(settings().llm().selectedProvider, LLMProviderKind::openAI);
    EXPECT_EQ(menu->shownTitle(), "OpenAI");
}

TEST_F(SettingsView, TheProvidersOwnSectionsFollowTheSelectedProvider) {
    // Changes the provider in the store directly, past the menu and the model, so the view has to
    // follow a change it did not start.
    const auto select = [this](LLMProviderKind kind) {
        settings().updateLLM([kind](MirvelLLMSettings& llm) { llm.selectProvider(kind); });
    };
    select(LLMProviderKind::openAI);
    // Six are the four fixed sections, the provider's details at index 4 and the warning at index
    // 5. Once a key is typed the warning is hidden and five remain.
    ASSERT_EQ(shownSections(shown()).size(), 6u);
    SettingsSection& details = section(4);
    EXPECT_EQ(details.heading(), "Model Details");
    EXPECT_EQ(rowTitles(details), (QStringList{"API key", "Organization", "Model", "Model ID"}));
    EXPECT_EQ(named<QLabel>(section(5), "configurationProblem")->text(),
              "OpenAI is selected, but no API key has been configured yet.");
    // The API key is the first row, so its field is the first one found.
    auto* key = details.findChildren<QLineEdit*>().front();
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(key->placeholderText(), "sk-...");
    EXPECT_EQ(key->width(), 272);
    QApplication::setActiveWindow(view.get());
    key->setFocus();
    // Each keystroke writes to the store, which in turn updates the view while the user is typing.
    // The field must come through these updates with its text whole.
    QTest::keyClicks(key, "sk-1");
    EXPECT_EQ(settings().llm().openAI.apiKey, "sk-1") << "written at every keystroke";
    EXPECT_EQ(key->text(), "sk-1");
    EXPECT_EQ(shownSections(shown()).size(), 5u) << "the warning went with the key";
    EXPECT_EQ(named<SettingsMenu>(details, "hostedModel")->shownTitle(), "gpt-6-luna");
    EXPECT_FALSE(button(details, "Use Recommended")->isEnabled());

    select(LLMProviderKind::qwen35_2BLocal);
    SettingsSection& local = section(4);
    EXPECT_EQ(local.heading(), "Model Details");
    // The state of the local model is not known at once, so the test keeps the event loop running
    // until the button appears. The rows and the other buttons are checked only after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(local, "Download")->isVisibleTo(&local); }));
    EXPECT_EQ(rowTitles(local), (QStringList{"Model", "Engine", "Status", "Repository"}));
    EXPECT_EQ(named<SettingsMenu>(local, "localModel")->shownTitle(), "Qwen3.5-2B");
    EXPECT_TRUE(button(local, "Refresh")->isVisibleTo(&local));
    EXPECT_FALSE(button(local, "Delete")->isVisibleTo(&local));

    select(LLMProviderKind::anthropicCompatible);
    SettingsSection& custom = section(4);
    EXPECT_EQ(custom.heading(), "Custom API");
    EXPECT_EQ(rowTitles(custom), (QStringList{"Format", "Endpoint", "API key", "Model ID"}));
    // Switching between two custom formats changes the rows under the same heading: this one adds
    // Organization between the API key and the Model ID.
    select(LLMProviderKind::api);
    EXPECT_EQ(rowTitles(section(4)), (QStringList{"Format", "Endpoint", "API key", "Organization", "Model ID"}));
}

// A screen reader names each switch and field by its row's title, for every provider's sections.
TEST_F(SettingsView, EverySwitchAndFieldIsNamedByItsRowsTitle) {
    for (const LLMProviderKind kind : {LLMProviderKind::preview, LLMProviderKind::openAI, LLMProviderKind::qwen35_2BLocal,
                                       LLMProviderKind::anthropicCompatible, LLMProviderKind::api}) {
        settings().updateLLM([kind](MirvelLLMSettings& llm) { llm.selectProvider(kind); });
        // Lets events queued by the provider change run first, so that the controls are inspected
        // in their settled state.
        QApplication::processEvents();
        EXPECT_EQ(testing::unnamedControls(shown()), std::vector<std::string>()) << static_cast<int>(kind);
    }
    EXPECT_EQ(named<SettingsSwitch>(shown(), "launchAtLogin")->accessibleName(), "Launch at Login");
    QStringList fields;
    // The loop above ended with the api kind, so index 4 is the custom API section here. Its
    // format is chosen from a menu, which is why only four names are listed for five rows.
    for (const QLineEdit* field : section(4).findChildren<QLineEdit*>()) fields << field->accessibleName();
    EXPECT_EQ(fields, (QStringList{"Endpoint", "API key", "Organization", "Model ID"}));
}

TEST_F(SettingsView, AKeyTheKeyringRefusedSaysSoUnderItsFieldAndOnTheWarningLine) {
    auto credentials = std::make_shared<ScriptedCredentialStore>();
    credentials->failingWrites = {"openAI"};
    credentials->refusal = "No keyring is available";
    // The store is replaced before the view is first asked for, so that the view is built on the
    // store with the scripted keyring.
    environment.settings = std::make_shared<MirvelSettingsStore>(std::make_shared<InMemoryPreferencesStore>(), credentials,
                                                                 EnvironmentVariables{}, false, *environment.desktop.log);
    settings().updateLLM([](MirvelLLMSettings& llm) {
        llm.selectProvider(LLMProviderKind::openAI);
        llm.openAI.apiKey = "sk-1";
    });
    // Keys are written in the background, so the refusal is known only after the pending writes
    // have finished. The wait ends with a failure after five seconds instead of hanging.
    ASSERT_TRUE(settings().finishPendingWrites(std::chrono::seconds(5)));

    // The view is created here, after the refusal has happened. It has to show a problem already
    // held by the store and cannot rely on a change signal to learn of it.
    SettingsSection& details = section(4);
    auto* note = named<QLabel>(details, "apiKeyNote");
    EXPECT_TRUE(note->isVisibleTo(&details));
    EXPECT_EQ(note->text(), "Not stored: No keyring is available.");
    EXPECT_EQ(named<QLabel>(section(5), "configurationProblem")->text(),
              "The OpenAI API key could not be stored: No keyring is available.");
}

// The key reaches the keyring whole, when the field is left, not at every keystroke.
TEST_F(SettingsView, AKeyTypedIsWrittenWhenItsFieldLosesTheFocus) {
    auto credentials = std::make_shared<ScriptedCredentialStore>();
    environment.settings = std::make_shared<MirvelSettingsStore>(std::make_shared<InMemoryPreferencesStore>(), credentials,
                                                                 EnvironmentVariables{}, false, *environment.desktop.log);
    settings().updateLLM([](MirvelLLMSettings& llm) { llm.selectProvider(LLMProviderKind::openAI); });
    SettingsSection& details = section(4);
    // The fields come in the order of their rows, the API key first and the organization second.
    const auto fields = details.findChildren<QLineEdit*>();
    QLineEdit* key = fields.at(0);
    QLineEdit* organization = fields.at(1);
    QApplication::setActiveWindow(view.get());
    key->setFocus();
    QTest::keyClicks(key, "sk-12");
    // Waiting first makes the zero below meaningful, since a write that was merely still queued
    // would otherwise go unnoticed.
    ASSERT_TRUE(settings().finishPendingWrites(std::chrono::seconds(5)));
    EXPECT_EQ(credentials->writeCount, 0);

    // Moving to the next field is what releases the write. The count of one shows that the five
    // characters typed led to a single write of the complete key.
    organization->setFocus();
    ASSERT_TRUE(settings().finishPendingWrites(std::chrono::seconds(5)));
    EXPECT_EQ(credentials->writeCount, 1);
    EXPECT_EQ(credentials->entries.read("openAI"), "sk-12");
}

TEST_F(SettingsView, FooterCreditsAndThanksForTheCoffee) {
    const QWidget& footer = *named<QWidget>(shown(), "footer");
    auto* credit = named<QLabel>(footer, "credit");
    EXPECT_EQ(credit->text(), "Powered by Brannoc.");
    EXPECT_TRUE(credit->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

    QTest::mouseClick(named<QPushButton>(footer, "coffee"), Qt::LeftButton);
    CoffeeThanksAlert* alert = view->coffeeThanksAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), QStringLiteral("It\u2019s the thought that counts"));
    EXPECT_EQ(alert->message(), QStringLiteral("Thanks anyway \u2764\uFE0F"));
    ASSERT_EQ(alert->findChildren<QPushButton*>().size(), 1);
    EXPECT_EQ(alert->doneButton()->text(), "Done");
    alert->doneButton()->click();
    EXPECT_FALSE(view->model().showsCoffeeThanks());
    // The alert is deleted later, not at once, and no event loop is running here to carry that
    // out. The pending deletions are therefore delivered by hand before checking that the view has
    // let go of the alert.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->coffeeThanksAlert(), nullptr);
}

TEST_F(SettingsView, AWindowKeptAboveOthersIsPutBackToTheNormalLevel) {
    QWidget host(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    // The host is the parent and deletes the view, so the pointer is not kept. The view brings its
    // host back to the normal level without any call from the test.
    new mirvel::SettingsView(makeModel(), &host);
    host.show();
    EXPECT_FALSE(host.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SettingsView, TheWindowIsBuiltOnceKeptInPlaceAndBuiltAfreshAfterClosing) {
    SettingsWindowController controller(environment);
    EXPECT_EQ(controller.window(), nullptr);
    controller.showWindow();
    QWidget* first = controller.window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Settings");
    EXPECT_EQ(first->size(), QSize(560, 840));
    EXPECT_FALSE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Moves the window off the place where it was opened, so that a second centring would show up
    // as a changed position.
    first->move(first->pos() + QPoint(40, 30));
    const QPoint moved = first->pos();
    controller.showWindow();
    EXPECT_EQ(controller.window(), first);
    EXPECT_EQ(first->pos(), moved) << "a visible window is not centred again";

    // Leaves a trace that lives only in this view's model. Custom does not alter the stored
    // shortcut, so a new window has no reason to show the editor unless the old model were used
    // again.
    first->findChild<mirvel::SettingsView*>()->model().selectShortcutPreset(ShortcutPresetChoice::custom);
    first->close();
    // Closing only schedules the deletion, so it is delivered here. The controller must then
    // report no window and build another at the next request.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.window(), nullptr);

    controller.showWindow();
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_FALSE(controller.window()->findChild<mirvel::SettingsView*>()->model().showsCustomShortcutEditor()) << "fresh view state";
}

}  // namespace
}  // namespace mirvel
