/*
 * Asks a provider for its models and reduces them to the identifiers worth offering, suggested
 * ones first. fetchModels sends one request for openAI and follows page tokens for gemini,
 * collecting what usableIdentifier accepts into a set that drops duplicates. Ordering happens only
 * after the last page, so a failure on a later page discards everything gathered before it.
 */
#include "llm/HostedModelCatalogClient.h"

#include "core/Cancellation.h"
#include "core/Error.h"
#include "core/Unicode.h"
#include "llm/CurlHandles.h"
#include "llm/HostedModelCatalogError.h"
#include "llm/HostedModelPage.h"
#include "llm/HttpTransfer.h"

#include <unicode/coll.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

namespace mirvel {

namespace {

constexpr std::chrono::seconds requestTimeout{20};
// Matched anywhere in the identifier, in lower case only. The declared size must equal the number
// of words: a larger one would add empty views, which are found in every identifier and would
// reject them all.
constexpr std::array<std::string_view, 11> excludedWords{
    "audio", "realtime", "transcrib", "tts", "image", "embedding", "live", "codex", "search", "moderation", "omni",
};

// Returns the bare identifier, or nothing for a model not to be offered. A gemini entry must also
// list "generateContent" among its methods. "models/gemini-3.5-flash" becomes "gemini-3.5-flash"
// and passes, while "gpt-6-audio" has the right prefix but is dropped for the word "audio".
std::optional<std::string> usableIdentifier(const HostedModelPage::Entry& entry, HostedLLMProvider provider) {
    const bool isGemini = provider == HostedLLMProvider::gemini;
    if (isGemini) {
        const auto& methods = entry.supportedGenerationMethods;
        if (!methods || std::find(methods->begin(), methods->end(), "generateContent") == methods->end()) return std::nullopt;
    }
    const auto& candidate = isGemini ? entry.name : entry.id;
    if (!candidate) return std::nullopt;
    std::string_view identifier = *candidate;
    if (identifier.starts_with("models/")) identifier.remove_prefix(7);
    if (!identifier.starts_with(isGemini ? "gemini-" : "gpt-")) return std::nullopt;
    for (const auto word : excludedWords) {
        if (identifier.find(word) != std::string_view::npos) return std::nullopt;
    }
    return std::string(identifier);
}

std::string withQuery(const std::string& address, const std::vector<std::string>& queryItems) {
    const curl::Url url(CurlLibrary::shared().url());
    // A handle that could not be created is reported in the same way as an address that does not
    // parse.
    if (!url || CurlLibrary::shared().url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        throw PlatformError(CurlLibrary::shared().url_strerror(CURLUE_MALFORMED_INPUT));
    }
    for (const auto& item : queryItems) {
        // With these two flags curl joins the items with "&" and encodes each one except its first
        // "=". A token "a&b" is sent as "pageToken=a%26b", so it cannot split into two parameters.
        const CURLUcode code = CurlLibrary::shared().url_set(url.get(), CURLUPART_QUERY, item.c_str(), CURLU_APPENDQUERY | CURLU_URLENCODE);
        if (code != CURLUE_OK) throw PlatformError(CurlLibrary::shared().url_strerror(code));
    }
    char* text = nullptr;
    const CURLUcode code = CurlLibrary::shared().url_get(url.get(), CURLUPART_URL, &text, 0);
    if (code != CURLUE_OK) throw PlatformError(CurlLibrary::shared().url_strerror(code));
    // Takes ownership before the return value is copied from the text, so curl's buffer is
    // released even if that copy throws.
    const curl::OwnedText owned(text);
    return text;
}

// Case-insensitive at first, digit runs compared by value, in the user's locale.
class NumericCollation {
public:
    NumericCollation() {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status) || !collator_) collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (collator_) collator_->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }

    // As a sort predicate this puts the greater identifier first, giving a descending list:
    // "gpt-10" comes before "gpt-9" because 10 is greater than 9, although its first digit is
    // smaller. Without a collator the comparison is by bytes.
    bool orderedAfter(const std::string& lhs, const std::string& rhs) const {
        if (!collator_) return lhs > rhs;
        UErrorCode status = U_ZERO_ERROR;
        return collator_->compareUTF8(lhs, rhs, status) == UCOL_GREATER;
    }

private:
    std::unique_ptr<icu::Collator> collator_;
};

// Takes the set by value because it removes entries from it while building the list.
std::vector<std::string> ordered(std::set<std::string> identifiers, HostedLLMProvider provider) {
    std::vector<std::string> result;
    for (const auto& suggested : suggestedModelIDs(provider)) {
        // erase both tests for the suggestion and removes it, so it is listed only if the provider
        // returned it and does not appear again among the rest.
        if (identifiers.erase(suggested) > 0) result.push_back(suggested);
    }
    const auto firstOther = static_cast<std::ptrdiff_t>(result.size());
    result.insert(result.end(), identifiers.begin(), identifiers.end());
    const NumericCollation collation;
    // Sorting starts after the suggestions, which keep their given order. Identifiers the
    // collation treats as equal stay in the set's byte order.
    std::stable_sort(result.begin() + firstOther, result.end(),
                     [&](const std::string& lhs, const std::string& rhs) { return collation.orderedAfter(lhs, rhs); });
    return result;
}

}  // namespace

std::vector<std::string> HostedModelCatalogClient::fetchModels(HostedLLMProvider provider, const std::string& apiKey,
                                                               const std::string& organization, std::stop_token stop) const {
    const bool isGemini = provider == HostedLLMProvider::gemini;
    const std::string key = unicode::trimmed(apiKey);
    std::set<std::string> identifiers;
    std::unordered_set<std::string> seenTokens;
    std::optional<std::string> token;
    while (true) {
        // Checked before every page, so a stop request between two pages prevents the next
        // request.
        checkCancellation(stop);
        HttpRequest request{.url = {}, .idleTimeout = requestTimeout};
        if (isGemini) {
            std::vector<std::string> query{"pageSize=1000"};
            if (token) query.push_back("pageToken=" + *token);
            request.url = withQuery(geminiBaseURL_ + "/v1beta/models", query);
            request.headers = {{"x-goog-api-key", key, true, "API key"}};
        } else {
            request.url = openAIBaseURL_ + "/v1/models";
            request.headers = {{"Authorization", "Bearer " + key, true, "API key"}};
            if (auto trimmedOrganization = unicode::trimmedOrNil(organization)) {
                request.headers.push_back({"OpenAI-Organization", std::move(*trimmedOrganization), false, "organization"});
            }
        }

        const HttpResponse response = HttpTransfer::fetch(request, stop);
        if (response.statusCode < 200 || response.statusCode > 299) throw HostedModelCatalogError::requestFailed(response.statusCode);
        const auto page = HostedModelPage::read(response.body);
        if (!page) throw HostedModelCatalogError::invalidResponse();
        // The two providers list their models under different fields. A missing list is an invalid
        // response, whereas an empty one is accepted and adds nothing.
        const auto& entries = isGemini ? page->models : page->data;
        if (!entries) throw HostedModelCatalogError::invalidResponse();
        for (const auto& entry : *entries) {
            if (auto identifier = usableIdentifier(entry, provider)) identifiers.insert(std::move(*identifier));
        }

        // openAI is done after one page; gemini goes on until a page carries no token.
        if (!isGemini || !page->nextPageToken) break;
        // A server that hands out a token twice would otherwise be paged forever.
        if (!seenTokens.insert(*page->nextPageToken).second) throw HostedModelCatalogError::invalidResponse();
        token = page->nextPageToken;
    }
    // Also reached when the provider listed models but the filter accepted none of them.
    if (identifiers.empty()) throw HostedModelCatalogError::noModels();
    return ordered(std::move(identifiers), provider);
}

}  // namespace mirvel
