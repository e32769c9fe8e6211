/*
 * Parses endpoint texts strictly with QUrl and gives their hosts in one comparable form.
 */
#include "settings/URLComponents.h"

namespace mirvel::urlComponents {

std::optional<QUrl> parse(std::string_view text) {
    QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::optional<std::string> lowercasedHost(const QUrl& url) {
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty()) return std::nullopt;
    // QUrl gives an IPv6 host without brackets; only such a host contains a colon.
    if (host.contains(QLatin1Char(':'))) return "[" + host.toStdString() + "]";
    return host.toStdString();
}

}  // namespace mirvel::urlComponents
