/*
 * Runs HostedModelCatalogClient against a local scripted server and checks the resulting model
 * list, the requests that were sent and the failure texts. A test usually scripts the answer,
 * fetches, and then looks at the requests the server recorded. An OpenAI list comes from one
 * request, while a Gemini list is gathered from pages linked by tokens. Both addresses given to
 * the client lead to the same server, so path and headers show which provider was asked.
 */
#include "ScriptedServer.h"
#include "core/Cancellation.h"
#include "llm/HostedModelCatalogClient.h"
#include "llm/HostedModelCatalogError.h"
#include "llm/HttpTransfer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirvel {
namespace {

using nlohmann::json;
using testing::ScriptedServer;
using Strings = std::vector<std::string>;

// Starting from json::array() matters for an empty list: a default json value would be written as
// null instead of [].
json openAIList(const Strings& identifiers) {
    json data = json::array();
    for (const auto& identifier : identifiers) data.push_back({{"id", identifier}, {"object", "model"}});
    return {{"object", "list"}, {"data", data}};
}

// The default methods include generateContent, which a Gemini model needs to be listed; pass
// others to have it filtered out.
json geminiModel(const std::string& name, const Strings& methods = {"generateContent", "countTokens"}) {
    return {{"name", name}, {"supportedGenerationMethods", methods}};
}

class HostedModelCatalogClientTest : public ::testing::Test {
protected:
    void answerOpenAI(int status, const std::string& body) {
        // Captures copies, because the handler runs after this call has returned and its reference
        // parameters may be gone.
        server.onGet("/v1/models", [=](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, "application/json");
        });
    }

    // Answers each Gemini request with the page for its token ("" for the first request).
    void answerGemini(std::map<std::string, json> pagesByToken) {
        server.onGet("/v1beta/models", [pagesByToken](const httplib::Request& request, httplib::Response& response) {
            // A missing parameter reads as "", which is why the first page is stored under the
            // empty token.
            const auto page = pagesByToken.find(request.get_param_value("pageToken"));
            if (page == pagesByToken.end()) {
                // An unknown token gets a 404, so a token that was changed on its way shows up as
                // a failed call.
                response.status = 404;
                return;
            }
            response.set_content(page->second.dump(), "application/json");
        });
    }

    Strings fetch(HostedLLMProvider provider, const std::string& key = "sk-test", const std::string& organization = "") const {
        return catalog.fetchModels(provider, key, organization);
    }

    // The text of the failure, or the list when the call succeeds.
    std::string failure(HostedLLMProvider provider) const {
        // A success is turned into text as well, so an unexpected one fails the comparison and
        // shows the list it returned.
        try {
            const auto models = fetch(provider);
            return "succeeded with " + json(models).dump();
        } catch (const HostedModelCatalogError& error) {
            return error.what();
        }
    }

    // Must be declared before the catalog: members are initialised in this order, and the catalog
    // asks the server for its address.
    ScriptedServer server;
    HostedModelCatalogClient catalog{server.url(""), server.url("")};
};

TEST_F(HostedModelCatalogClientTest, OpenAIListsSuggestedModelsFirstThenTheRestDescending) {
    // Luna and Sol come first in the order of the suggestions, not in that of the server. The rest
    // descends by number, so gpt-10-mini stands before gpt-9, which a plain text comparison would
    // reverse. The embedding model is dropped.
    answerOpenAI(200, openAIList({"gpt-5", "gpt-6-sol", "gpt-4.1", "gpt-6-luna", "text-embedding-3-small", "gpt-10-mini", "gpt-9"}).dump());
    EXPECT_EQ(fetch(HostedLLMProvider::openAI, "  sk-test \n", " org-9\t"),
              (Strings{"gpt-6-luna", "gpt-6-sol", "gpt-10-mini", "gpt-9", "gpt-5", "gpt-4.1"}));

    const auto request = server.requests().back();
    EXPECT_EQ(request.path, "/v1/models");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(request.header("OpenAI-Organization"), "org-9");
    EXPECT_FALSE(request.header("x-goog-api-key"));

    // An organization that is blank after trimming sends no header at all.
    fetch(HostedLLMProvider::openAI, "sk-test", "   ");
    EXPECT_FALSE(server.requests().back().header("OpenAI-Organization"));
}

TEST_F(HostedModelCatalogClientTest, ExcludedWordsDropAModelCaseSensitively) {
    // Only two names survive: "gpt-Audio-2", because the excluded word is matched in lower case,
    // and "models/gpt-8", which loses its prefix. "GPT-7" goes because the gpt prefix is matched
    // with its case too.
    answerOpenAI(200, openAIList({"gpt-realtime", "gpt-4o-mini-tts", "gpt-4o-transcribe", "gpt-image-1", "gpt-embedding",
                                  "gpt-live", "gpt-5-codex", "gpt-4o-search-preview", "gpt-moderation", "gpt-omni",
                                  "gpt-audio", "gpt-Audio-2", "GPT-7", "models/gpt-8"})
                          .dump());
    // Letters order after digits, so descending puts the word first.
    EXPECT_EQ(fetch(HostedLLMProvider::openAI), (Strings{"gpt-Audio-2", "gpt-8"}));
}

TEST_F(HostedModelCatalogClientTest, GeminiPagesAreMergedFilteredAndDeduplicated) {
    // From the first page only 2.5-pro and 3.8-flash stay; the others lack generateContent, a name
    // or the gemini prefix, or contain "live". The second page repeats 2.5-pro, which is listed
    // once. The token holds characters with a meaning in a query, so it has to be escaped to come
    // back unchanged.
    answerGemini({
        {"", {{"models", {geminiModel("models/gemini-2.5-pro"), geminiModel("models/gemini-3.8-flash"),
                          geminiModel("models/gemini-embedding-001", {"embedContent"}),
                          {{"name", "models/gemini-no-methods"}}, {{"id", "gemini-id-only"}, {"supportedGenerationMethods", {"generateContent"}}},
                          geminiModel("models/gemma-3", {"generateContent"}), geminiModel("models/gemini-2.0-flash-live-001")}},
              {"nextPageToken", "p/2+x="}}},
        {"p/2+x=", {{"models", {geminiModel("models/gemini-2.5-pro"), geminiModel("gemini-10-flash"),
                                geminiModel("models/gemini-2.5-flash", {"countTokens", "generateContent"})}}}},
    });
    EXPECT_EQ(fetch(HostedLLMProvider::gemini, " key-1 "), (Strings{"gemini-3.8-flash", "gemini-10-flash", "gemini-2.5-pro", "gemini-2.5-flash"}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/v1beta/models");
    // Compares the complete parameter set, so the first request must not carry an empty pageToken.
    EXPECT_EQ(requests[0].params, (httplib::Params{{"pageSize", "1000"}}));
    EXPECT_EQ(requests[1].params, (httplib::Params{{"pageSize", "1000"}, {"pageToken", "p/2+x="}}));
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("x-goog-api-key"), "key-1");
        EXPECT_FALSE(request.header("Authorization"));
    }
}

TEST_F(HostedModelCatalogClientTest, GeminiTokenSeenBeforeEndsTheCall) {
    // The tokens run "", t1, t2 and then t1 again. The call has to end there, after three
    // requests, instead of going round forever.
    answerGemini({
        {"", {{"models", {geminiModel("models/gemini-a")}}, {"nextPageToken", "t1"}}},
        {"t1", {{"models", {geminiModel("models/gemini-b")}}, {"nextPageToken", "t2"}}},
        {"t2", {{"models", json::array()}, {"nextPageToken", "t1"}}},
    });
    EXPECT_EQ(failure(HostedLLMProvider::gemini), "The provider returned an unreadable model list.");
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(HostedModelCatalogClientTest, FailuresCarryTheirTexts) {
    const std::string unreadable = "The provider returned an unreadable model list.";
    const std::string none = "The provider returned no supported text models for this API key.";
    // An answer without "data", or with an identifier or page token of the wrong type, is
    // unreadable. A well-formed list that is empty, or empty after filtering, gives the other
    // text.
    const std::vector<std::tuple<int, std::string, std::string>> cases{
        {401, R"({"error":{"message":"bad key"}})", "Could not refresh models (HTTP 401). Check your API key and access."},
        {200, "<html>", unreadable},
        {200, R"({"models":[]})", unreadable},
        {200, R"({"data":[{"id":5}]})", unreadable},
        {200, R"({"data":[],"nextPageToken":7})", unreadable},
        {200, R"({"data":[]})", none},
        {200, R"({"data":[{"id":"text-embedding-3-small"}]})", none},
    };
    for (const auto& [status, body, expected] : cases) {
        // The loop relies on a new answer taking the place of the earlier one for the same path.
        answerOpenAI(status, body);
        EXPECT_EQ(failure(HostedLLMProvider::openAI), expected) << body;
    }
    try {
        fetch(HostedLLMProvider::openAI);
    } catch (const HostedModelCatalogError& error) {
        EXPECT_EQ(error.kind(), HostedModelCatalogError::Kind::noModels);
    }
}

TEST_F(HostedModelCatalogClientTest, AKeyOrOrganizationWithALineBreakIsRefusedByName) {
    EXPECT_THROW(fetch(HostedLLMProvider::gemini, "sk\nX-Injected: yes"), HeaderValueError);
    try {
        // Trimming removes only the outer spaces; the line break inside remains and is refused.
        fetch(HostedLLMProvider::openAI, "sk-test", " org\r\nX-Injected: yes ");
        ADD_FAILURE() << "the request was sent";
    } catch (const HeaderValueError& error) {
        EXPECT_EQ(error.message(), "The organization contains a line break or a null character and cannot be sent.");
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HostedModelCatalogClientTest, StopRequestedBeforeTheRequestSendsNothing) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(catalog.fetchModels(HostedLLMProvider::gemini, "k", "", stop.get_token()), CancellationError);
    // The thrown error alone would not show that the stop was noticed before sending.
    EXPECT_TRUE(server.requests().empty());
}

TEST(HostedLLMProviderTest, DefaultsAndSuggestionsAndStoredNames) {
    EXPECT_EQ(defaultModelID(HostedLLMProvider::openAI), "gpt-6-luna");
    EXPECT_EQ(defaultModelID(HostedLLMProvider::gemini), "gemini-3.8-flash");
    EXPECT_EQ(suggestedModelIDs(HostedLLMProvider::gemini).size(), 8u);
    EXPECT_EQ(enumFromName<HostedLLMProvider>("gemini"), HostedLLMProvider::gemini);
    // Stored names are matched with their case, and an unknown one gives no value instead of an
    // error.
    EXPECT_EQ(enumFromName<HostedLLMProvider>("Gemini"), std::nullopt);
}

}  // namespace
}  // namespace mirvel
