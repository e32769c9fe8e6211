#pragma once

// moc cannot read the C++20 library headers that the settings records bring in.
#ifndef Q_MOC_RUN
#include "core/Uuid.h"
#include "llm/HostedModelCatalogClient.h"
#include "runtime/MainTask.h"
#include "runtime/Scheduler.h"
#include "settings/MirvelSettingsStore.h"
#include "settingswindow/LocalModelController.h"
#include "settingswindow/ProviderEditorPlan.h"
#endif

#include <QObject>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace mirvel {

// The provider-specific part of the settings form, apart from its widgets: it edits the
// language-model settings in place (every keystroke at once, written when typing pauses; every
// pick written at once) and keeps the state of the hosted model-list refresh. The refresh follows its request: a new key,
// organization, provider or press of "Refresh Models" cancels the run under way and, after a
// pause of 0.6 s without another change, fetches the provider's list off the main thread. An
// answer to an older request is dropped. Main thread only.
class LLMProviderEditorModel final : public QObject {
    Q_OBJECT

public:
    // What a refresh is for; any change of a field is a new request.
    struct CatalogRequest {
        HostedLLMProvider provider = HostedLLMProvider::openAI;
        // As stored, untrimmed.
        std::string apiKey;
        // OpenAI's; always empty for Gemini.
        std::string organization;
        Uuid refreshID;

        bool operator==(const CatalogRequest&) const = default;
    };

    static constexpr std::chrono::milliseconds catalogDebounce{600};
    static constexpr std::chrono::milliseconds typingPause{1000};

    LLMProviderEditorModel(std::shared_ptr<MirvelSettingsStore> settings, LocalModelController& localModels,
                           std::shared_ptr<Scheduler> scheduler, HostedModelCatalogClient catalog = HostedModelCatalogClient(),
                           QObject* parent = nullptr);
    ~LLMProviderEditorModel() override;

    ProviderEditorPlan plan() const;
    std::optional<CatalogRequest> catalogRequest() const;
    bool isRefreshingModels() const { return isRefreshingModels_; }
    LocalModelController& localModels() const { return localModels_; }

    // Text typed into the fields the section shows, for the selected provider's record: in the
    // settings at once, written once typing has paused for `typingPause`, at finishTyping() or
    // when the editor goes, so that neither the keyring nor the disk sees every keystroke.
    void setAPIKey(const std::string& key);
    void setOrganization(const std::string& organization);
    void setModel(const std::string& model);
    void setEndpoint(const std::string& endpoint);
    // A text field lost the focus, or Return was pressed in it: what was typed is written now.
    void finishTyping();
    // Picks that write at once: a model from the menu, the recommended model.
    void pickModel(const std::string& model);
    void useRecommendedModel();
    // "Refresh Models": a new request for the same key.
    void refreshModels();
    // The local-model menu: selects the model's kind, which the settings view then looks up.
    void selectLocalModel(ManagedLocalModel model);
    // The custom section's "Format".
    void selectCompatibility(CustomAPICompatibilityChoice choice);

signals:
    void changed();

private:
    void edit(const std::function<void(MirvelLLMSettings&)>& change);
    void type(const std::function<void(MirvelLLMSettings&)>& change);
    QCoro::Task<void> persistWhenTypingPauses(CancellationFlag cancellation);
    // Starts a new refresh run when the request differs from the last run's.
    void followCatalogRequest();
    QCoro::Task<void> refreshModelCatalog(std::optional<CatalogRequest> request, CancellationFlag cancellation,
                                          std::stop_token stop);
    HostedSectionPlan hostedSection(HostedLLMProvider provider) const;
    CustomAPISectionPlan customSection() const;

    std::shared_ptr<MirvelSettingsStore> settings_;
    LocalModelController& localModels_;
    std::shared_ptr<Scheduler> scheduler_;
    HostedModelCatalogClient catalog_;

    std::vector<std::string> discoveredModels_;
    std::optional<HostedLLMProvider> catalogProvider_;
    std::string catalogMessage_;
    bool isRefreshingModels_ = false;
    Uuid catalogRefreshID_ = Uuid::random();

    std::optional<MainTask> typingPauseWait_;
    std::optional<std::optional<CatalogRequest>> followedRequest_;
    std::optional<MainTask> refreshRun_;
    std::stop_source refreshStop_;
};

}  // namespace mirvel
