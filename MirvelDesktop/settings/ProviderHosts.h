#pragma once

#include <string_view>

// Where the hosted providers are reached. Seeding recognises a provider by these hosts; the
// configured client posts to the fixed URLs.
namespace mirvel::providerHosts {

inline constexpr std::string_view openAI = "api.openai.com";
inline constexpr std::string_view gemini = "generativelanguage.googleapis.com";
inline constexpr std::string_view anthropic = "api.anthropic.com";

inline constexpr std::string_view openAIChatCompletionsURL = "https://api.openai.com/v1/chat/completions";
inline constexpr std::string_view geminiChatCompletionsURL =
    "https://generativelanguage.googleapis.com/v1beta/openai/chat/completions";
inline constexpr std::string_view anthropicRootURL = "https://api.anthropic.com";

}  // namespace mirvel::providerHosts
