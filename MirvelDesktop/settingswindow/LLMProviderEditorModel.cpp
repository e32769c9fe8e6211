/*
 * Turns the stored language-model settings into the plan the provider form shows, and edits in
 * that form back into settings. Typed text goes through type(), which changes the store and
 * restarts a pause before the write; picks go through edit(), which hands over a whole changed
 * record. The store's llmChanged then comes back here, restarts the hosted model-list run if its
 * request differs, and emits changed() so that a listener can read plan() again. The catalog
 * fields belong to the latest run; a run it replaced is cancelled and must not write to them after
 * a wait.
 */
#include "settingswindow/LLMProviderEditorModel.h"

#include "core/Error.h"
#include "core/Unicode.h"
#include "runtime/OffMainThread.h"
#include "settings/DynamicConfiguredLLMClient.h"
#include "settings/ManagedLocalKinds.h"
#include "settings/ProviderSlot.h"
#include "settingswindow/SettingsLayout.h"

#include <QPointer>

#include <algorithm>

namespace mirvel {
namespace {

constexpr std::string_view builtInMessage = "Using built-in model choices.";

std::string recommendedModelID(HostedLLMProvider provider) {
    return provider == HostedLLMProvider::gemini ? "gemini-3.8-flash" : "gpt-6-luna";
}

bool isBlank(std::string_view text) {
    return unicode::trimmedView(text).empty();
}

// The fields of the selected provider's record that the section edits; null where it has none.
struct EditedFields {
    Text* apiKey = nullptr;
    Text* organization = nullptr;
    Text* model = nullptr;
    Text* endpoint = nullptr;
};

// The pointers lead into llm itself, so they are good only while that record lives, and writing
// through them edits it. Kinds that reach the default case have no organization, model or endpoint
// here.
EditedFields editedFields(MirvelLLMSettings& llm) {
    const auto slot = slotOf(llm.selectedProvider);
    EditedFields fields{.apiKey = slot ? &llm.apiKey(*slot) : nullptr};
    switch (llm.selectedProvider) {
    case LLMProviderKind::openAI:
        fields.organization = &llm.openAI.organization;
        fields.model = &llm.openAI.model;
        break;
    case LLMProviderKind::gemini: fields.model = &llm.gemini.model; break;
    case LLMProviderKind::local:
    case LLMProviderKind::api: {
        OpenAICompatibleEndpointSettings& record = llm.selectedProvider == LLMProviderKind::local ? llm.local : llm.api;
        fields.organization = &record.organization;
        fields.model = &record.model;
        fields.endpoint = &record.endpoint;
        break;
    }
    case LLMProviderKind::anthropicCompatible:
        fields.model = &llm.anthropic.model;
        fields.endpoint = &llm.anthropic.endpoint;
        break;
    default: break;
    }
    return fields;
}

// The menu's entries: a saved id that the list does not hold comes first, trimmed, so that it
// stays selectable.
std::vector<SettingsMenuOption<std::string>> modelMenuOptions(const std::string& model, const std::vector<std::string>& list) {
    std::vector<SettingsMenuOption<std::string>> options;
    const std::string trimmedModel = unicode::trimmed(model);
    // The id is compared after trimming: with a list of "a" and "b", a saved " a " adds nothing,
    // while "c" gives c, a, b. A blank id adds no entry.
    if (!trimmedModel.empty() && std::find(list.begin(), list.end(), trimmedModel) == list.end()) {
        options.push_back({trimmedModel, trimmedModel});
    }
    for (const auto& identifier : list) options.push_back({identifier, identifier});
    return options;
}

// The key of the selected provider that the credential store did not take or could not read.
std::optional<APIKeyStorageError> selectedKeyProblem(const MirvelSettingsStore& settings) {
    const auto slot = slotOf(settings.llm().selectedProvider);
    return slot ? settings.apiKeyProblem(*slot) : std::nullopt;
}

std::optional<std::string> keyNote(const MirvelSettingsStore& settings) {
    const auto problem = selectedKeyProblem(settings);
    return problem ? std::optional(problem->fieldNote()) : std::nullopt;
}

// A key problem is reported before a client is tried. Otherwise a client is built from the current
// settings only to see whether that throws; the exception's text becomes the warning.
std::optional<std::string> configurationProblem(const MirvelSettingsStore& settings) {
    if (const auto problem = selectedKeyProblem(settings)) return problem->message();
    try {
        DynamicConfiguredLLMClient::makeClient(settings.llm());
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

}  // namespace

LLMProviderEditorModel::LLMProviderEditorModel(std::shared_ptr<MirvelSettingsStore> settings, LocalModelController& localModels,
                                               std::shared_ptr<Scheduler> scheduler, HostedModelCatalogClient catalog,
                                               QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      localModels_(localModels),
      scheduler_(std::move(scheduler)),
      catalog_(std::move(catalog)),
      catalogMessage_(builtInMessage) {
    // The request is compared first because a settings change need not concern the catalog: a new
    // model id leaves it equal, and then only changed() goes out.
    connect(settings_.get(), &MirvelSettingsStore::llmChanged, this, [this] {
        followCatalogRequest();
        emit changed();
    });
    connect(settings_.get(), &MirvelSettingsStore::apiKeyProblemsChanged, this, &LLMProviderEditorModel::changed);
    connect(&localModels_, &LocalModelController::changed, this, &LLMProviderEditorModel::changed);
    followCatalogRequest();
}

// Pending text is written here because a typing wait still suspended will find its QPointer null
// and write nothing. The stop request is for a fetch on its worker thread, which is given the stop
// token but not the cancellation flag.
LLMProviderEditorModel::~LLMProviderEditorModel() {
    finishTyping();
    if (refreshRun_) refreshRun_->cancel();
    refreshStop_.request_stop();
}

// The warning is worked out for every kind, even preview, which has no section. Kinds not named in
// a case are treated as managed local models, so a new kind of another sort needs its own case.
ProviderEditorPlan LLMProviderEditorModel::plan() const {
    const MirvelLLMSettings& llm = settings_->llm();
    ProviderEditorPlan plan{.configurationProblem = configurationProblem(*settings_)};
    switch (llm.selectedProvider) {
    case LLMProviderKind::preview: break;
    case LLMProviderKind::openAI: plan.section = hostedSection(HostedLLMProvider::openAI); break;
    case LLMProviderKind::gemini: plan.section = hostedSection(HostedLLMProvider::gemini); break;
    case LLMProviderKind::local:
    case LLMProviderKind::api:
    case LLMProviderKind::anthropicCompatible: plan.section = customSection(); break;
    default: plan.section = LocalModelSectionPlan::make(localModels_, llm.selectedProvider); break;
    }
    return plan;
}

// Key and organization are copied, so a run keeps the values it started with. Gemini's
// organization stays empty, so a change of OpenAI's cannot make its request differ.
std::optional<LLMProviderEditorModel::CatalogRequest> LLMProviderEditorModel::catalogRequest() const {
    const MirvelLLMSettings& llm = settings_->llm();
    switch (llm.selectedProvider) {
    case LLMProviderKind::openAI:
        return CatalogRequest{HostedLLMProvider::openAI, llm.openAI.apiKey, llm.openAI.organization, catalogRefreshID_};
    case LLMProviderKind::gemini: return CatalogRequest{HostedLLMProvider::gemini, llm.gemini.apiKey, {}, catalogRefreshID_};
    default: return std::nullopt;
    }
}

HostedSectionPlan LLMProviderEditorModel::hostedSection(HostedLLMProvider provider) const {
    const MirvelLLMSettings& llm = settings_->llm();
    const bool isOpenAI = provider == HostedLLMProvider::openAI;
    const std::string model = isOpenAI ? llm.openAI.model.str() : llm.gemini.model.str();
    // The provider test keeps one provider's ids from showing under another. An empty list from
    // the provider falls back to the suggestions.
    const bool ownList = catalogProvider_ == provider && !discoveredModels_.empty();
    const std::string message = catalogProvider_ == provider ? catalogMessage_ : std::string(builtInMessage);
    const std::string recommended = recommendedModelID(provider);
    const auto request = catalogRequest();
    return {
        .provider = provider,
        .apiKey = isOpenAI ? llm.openAI.apiKey.str() : llm.gemini.apiKey.str(),
        .apiKeyPlaceholder = isOpenAI ? "sk-..." : "AIza...",
        .apiKeyNote = keyNote(*settings_),
        .organization = isOpenAI ? std::optional(llm.openAI.organization.str()) : std::nullopt,
        .modelMenu = SettingsMenuPlan<std::string>::make(
            settingsMenuWidth, modelMenuOptions(model, ownList ? discoveredModels_ : suggestedModelIDs(provider)), model),
        .model = model,
        .canUseRecommended = model != recommended,
        .refreshTitle = isRefreshingModels_ ? "Refreshing\u2026" : "Refresh Models",
        .canRefresh = !isRefreshingModels_ && request && !isBlank(request->apiKey),
        .caption = message + " Your saved model stays selected until you change it. Recommended: " + recommended + ".",
    };
}

// editedFields() takes a record it may change, so this reads from a copy. Call it only for local,
// api and anthropicCompatible, as plan() does: other kinds have no endpoint to dereference. The
// organization is read only for the OpenAI-compatible format, because the Anthropic one leaves
// that pointer null.
CustomAPISectionPlan LLMProviderEditorModel::customSection() const {
    MirvelLLMSettings llm = settings_->llm();
    const EditedFields fields = editedFields(llm);
    const CustomAPICompatibilityChoice format = compatibility(llm.selectedProvider);
    const bool openAICompatible = format == CustomAPICompatibilityChoice::openAICompatible;
    return {
        .format = format,
        .endpoint = fields.endpoint->str(),
        .endpointPlaceholder = openAICompatible ? OpenAICompatibleEndpointSettings::apiDefault().endpoint.str()
                                                : AnthropicCompatibleEndpointSettings().endpoint.str(),
        .apiKey = fields.apiKey->str(),
        .apiKeyNote = keyNote(*settings_),
        .organization = openAICompatible ? std::optional(fields.organization->str()) : std::nullopt,
        .model = fields.model->str(),
    };
}

// If the provider has no such field, the record stays as it is, though the typing pause still
// restarts. The other three typed setters work the same way.
void LLMProviderEditorModel::setAPIKey(const std::string& key) {
    type([&key](MirvelLLMSettings& llm) {
        if (Text* field = editedFields(llm).apiKey) *field = key;
    });
}

void LLMProviderEditorModel::setOrganization(const std::string& organization) {
    type([&organization](MirvelLLMSettings& llm) {
        if (Text* field = editedFields(llm).organization) *field = organization;
    });
}

void LLMProviderEditorModel::setModel(const std::string& model) {
    type([&model](MirvelLLMSettings& llm) {
        if (Text* field = editedFields(llm).model) *field = model;
    });
}

void LLMProviderEditorModel::setEndpoint(const std::string& endpoint) {
    type([&endpoint](MirvelLLMSettings& llm) {
        if (Text* field = editedFields(llm).endpoint) *field = endpoint;
    });
}

void LLMProviderEditorModel::finishTyping() {
    if (typingPauseWait_) typingPauseWait_->cancel();
    settings_->persistPendingLLM();
}

void LLMProviderEditorModel::pickModel(const std::string& model) {
    edit([&model](MirvelLLMSettings& llm) {
        if (Text* field = editedFields(llm).model) *field = model;
    });
}

void LLMProviderEditorModel::useRecommendedModel() {
    // The request serves only to name the hosted provider; without one, as with a custom endpoint,
    // nothing is picked.
    if (const auto request = catalogRequest()) pickModel(recommendedModelID(request->provider));
}

void LLMProviderEditorModel::refreshModels() {
    // A fresh id makes the request unequal to the last one, so the list is fetched again with the
    // same key. Without a hosted provider the request stays null and no run starts.
    catalogRefreshID_ = Uuid::random();
    followCatalogRequest();
    emit changed();
}

void LLMProviderEditorModel::selectLocalModel(ManagedLocalModel model) {
    edit([model](MirvelLLMSettings& llm) { llm.selectProvider(managedLocalKind(model)); });
}

void LLMProviderEditorModel::selectCompatibility(CustomAPICompatibilityChoice choice) {
    edit([choice](MirvelLLMSettings& llm) {
        // A local server's record becomes the OpenAI-compatible endpoint's when that format is
        // written; the Anthropic record is kept apart, so switching back and forth loses nothing.
        const bool toOpenAI = choice == CustomAPICompatibilityChoice::openAICompatible;
        // This tests the provider selected so far, so it must come before selectProvider()
        // replaces it. Coming from local, api takes over local's whole record; coming from
        // anthropicCompatible, api returns as it was.
        if (llm.selectedProvider == LLMProviderKind::local && toOpenAI) llm.api = llm.local;
        llm.selectProvider(toOpenAI ? LLMProviderKind::api : LLMProviderKind::anthropicCompatible);
    });
}

// The change is made on a copy and passed on whole, so a pick that touches several fields, such as
// selectCompatibility(), reaches the store in one step.
void LLMProviderEditorModel::edit(const std::function<void(MirvelLLMSettings&)>& change) {
    MirvelLLMSettings llm = settings_->llm();
    change(llm);
    settings_->setLLM(std::move(llm));
}

// Each call replaces the wait of the one before. With keystrokes at 0, 400 and 900 ms and a pause
// of 1000 ms, the first two waits are cancelled and the write comes at about 1900 ms.
void LLMProviderEditorModel::type(const std::function<void(MirvelLLMSettings&)>& change) {
    settings_->editLLM(change);
    if (typingPauseWait_) typingPauseWait_->cancel();
    typingPauseWait_ = MainTask::start([this](CancellationFlag cancellation) { return persistWhenTypingPauses(cancellation); });
}

QCoro::Task<void> LLMProviderEditorModel::persistWhenTypingPauses(CancellationFlag cancellation) {
    // Each keystroke within the pause cancels this wait: a burst of typing writes once.
    // Nothing here holds the settings: a wait left suspended at the end must not keep them from
    // their own end, which writes what is pending.
    const QPointer<LLMProviderEditorModel> self(this);
    const std::shared_ptr<Scheduler> scheduler = scheduler_;
    auto pause = scheduler->sleep(typingPause);
    co_await pause;
    // The model may have gone during the sleep, so self is tested before a member is used. In that
    // case the destructor has already written the text.
    if (!self || cancellation.isCancelled()) co_return;
    self->settings_->persistPendingLLM();
}

// The outer optional of followedRequest_ is empty until the first call, so that call starts a run
// even with no request; the inner one is empty when the provider has no catalog. The request is
// kept after its run ends, so a failed fetch is repeated only by a different request, not by an
// unrelated settings change.
void LLMProviderEditorModel::followCatalogRequest() {
    const auto request = catalogRequest();
    if (followedRequest_ && *followedRequest_ == request) return;
    followedRequest_ = request;
    if (refreshRun_) refreshRun_->cancel();
    refreshStop_.request_stop();
    // A stop_source cannot be reset once stopped, so each run gets its own.
    refreshStop_ = std::stop_source();
    refreshRun_ = MainTask::start([this, request, stop = refreshStop_.get_token()](CancellationFlag cancellation) {
        return refreshModelCatalog(request, cancellation, stop);
    });
}

QCoro::Task<void> LLMProviderEditorModel::refreshModelCatalog(std::optional<CatalogRequest> request, CancellationFlag cancellation,
                                                              std::stop_token stop) {
    // The old list goes before the pause, so ids found with an earlier key are not offered under
    // the new one. With no request or a blank key the run ends after this reset, leaving the
    // built-in choices.
    discoveredModels_.clear();
    catalogProvider_ = request ? std::optional(request->provider) : std::nullopt;
    isRefreshingModels_ = false;
    catalogMessage_ = builtInMessage;
    emit changed();
    if (!request || isBlank(request->apiKey)) co_return;

    // Every change of the request within the pause cancels this run: a burst of typing fetches
    // once, after its last keystroke.
    const QPointer<LLMProviderEditorModel> self(this);
    const std::shared_ptr<Scheduler> scheduler = scheduler_;
    auto pause = scheduler->sleep(catalogDebounce);
    co_await pause;
    if (!self || cancellation.isCancelled()) co_return;
    // Set only after the pause, so the refresh stays enabled during it. A run cancelled from here
    // on leaves the flag set, and the run that replaces it clears it.
    isRefreshingModels_ = true;
    emit changed();

    // The worker has its own copies of client, request and token, so it uses nothing of this
    // model, which may go while the fetch runs.
    auto fetch = offMainThread([catalog = catalog_, request = *request, stop] {
        return catalog.fetchModels(request.provider, request.apiKey, request.organization, stop);
    });
    // Success and failure are both stored, so that one test below drops outdated answers of either
    // sort.
    std::optional<std::vector<std::string>> models;
    std::exception_ptr failure;
    try {
        models = co_await fetch;
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer for an older request, or for a section that has gone, changes nothing.
    if (!self || cancellation.isCancelled()) co_return;
    if (models) {
        self->discoveredModels_ = std::move(*models);
        self->catalogMessage_ = "Updated from provider (" + std::to_string(self->discoveredModels_.size()) + " models).";
    } else {
        self->catalogMessage_ = describeError(failure) + " Using built-in choices; you can also enter a model ID.";
    }
    self->isRefreshingModels_ = false;
    emit self->changed();
}

}  // namespace mirvel
