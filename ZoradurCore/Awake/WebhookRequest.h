#pragma once

#include "Platform/HttpFetch.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zoradur {

struct WorkSession;

// The request that carries one notice to the person's webhook: a push to an ntfy server
// (title in a header, the body as text), or a JSON post to any other https address. The
// address often holds a token, so it is never logged.
struct WebhookRequest
{
    // The public ntfy service, whose addresses get the push form even without "ntfy+https".
    static constexpr QStringView ntfyHost = u"ntfy.sh";
    static constexpr int timeoutMilliseconds = 10'000;

    HttpRequest request;
    QByteArray body;
    bool isNtfyPush = false;

    // None for an address that is empty, does not read, has no host or is not https (after
    // "ntfy+https" becomes "https"): plain http is never used.
    [[nodiscard]] static std::optional<WebhookRequest>
    make(const QString &webhook, const QString &title, const QString &body,
         const std::optional<WorkSession> &session);
};

} // namespace zoradur
