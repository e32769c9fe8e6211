/*
 * Turns endpoint text into a URL in two steps: validation, which throws on the first rule broken,
 * then completion of the path. Completion compares whole path segments and replaces only the path,
 * so host, port and query survive. An invalid URL given to completion comes back unchanged.
 */
#include "settings/ConfiguredEndpoint.h"

#include "core/Unicode.h"
#include "settings/ConfiguredLLMClientError.h"
#include "settings/URLComponents.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <string>

namespace mirvel::configuredEndpoint {
namespace {

// The percent-encoded path without trailing slashes, with its non-empty segments.
struct TrimmedPath {
    QString path;
    QStringList segments;
};

// Splitting the encoded form keeps an escaped slash (%2F) inside its segment; decoded, it would
// split the segment in two. A path of "/" becomes empty with no segments.
TrimmedPath trimmedPath(const QUrl& url) {
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return {path, path.split(QLatin1Char('/'), Qt::SkipEmptyParts)};
}

// The size check comes first, so the start index given to mid() is never negative. Whole segments
// must match: "/mychat/completions" does not end with "chat", "completions".
bool endsWith(const QStringList& segments, const QStringList& ending) {
    return segments.size() >= ending.size() && segments.mid(segments.size() - ending.size()) == ending;
}

QUrl withPath(const QUrl& url, const QString& path) {
    QUrl result = url;
    // The path is already percent-encoded, and tolerant parsing keeps its escapes; decoded mode
    // would encode each "%" again as "%25".
    result.setPath(path, QUrl::TolerantMode);
    return result.isValid() ? result : url;
}

QUrl appendingPath(const QUrl& url, const std::function<QString(const TrimmedPath&)>& completedPath) {
    if (!url.isValid()) return url;
    return withPath(url, completedPath(trimmedPath(url)));
}

}  // namespace

QUrl validated(std::string_view text, std::string_view providerName) {
    const auto invalid = [&] {
        return ConfiguredLLMClientError(ConfiguredLLMClientError::Kind::invalidEndpoint, std::string(providerName));
    };
    const std::string trimmedText = unicode::trimmed(text);
    const std::u32string codePoints = unicode::codePoints(trimmedText);
    if (std::ranges::any_of(codePoints, unicode::isWhitespaceOrNewline)) throw invalid();

    const auto url = urlComponents::parse(trimmedText);
    if (!url) throw invalid();
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) throw invalid();
    if (url->host().isEmpty()) throw invalid();
    // hasFragment() is also true for a bare trailing "#", so that is refused as well.
    if (!url->userName().isEmpty() || !url->password().isEmpty() || url->hasFragment()) throw invalid();
    return *url;
}

// "/v1/" is trimmed to "/v1" and becomes "/v1/chat/completions"; an empty path becomes
// "/chat/completions", with no version segment added.
QUrl appendingChatCompletionsPath(const QUrl& url) {
    return appendingPath(url, [](const TrimmedPath& trimmed) {
        if (endsWith(trimmed.segments, {QStringLiteral("chat"), QStringLiteral("completions")})) return trimmed.path;
        return trimmed.path + QStringLiteral("/chat/completions");
    });
}

QUrl appendingMessagesPath(const QUrl& url) {
    return appendingPath(url, [](const TrimmedPath& trimmed) {
        // Tested first so that a complete path is not extended again: "/v1/messages" does not end
        // in "v1" and would otherwise fall through to the last line.
        if (endsWith(trimmed.segments, {QStringLiteral("v1"), QStringLiteral("messages")})) return trimmed.path;
        if (endsWith(trimmed.segments, {QStringLiteral("v1")})) return trimmed.path + QStringLiteral("/messages");
        return trimmed.path + QStringLiteral("/v1/messages");
    });
}

}  // namespace mirvel::configuredEndpoint
