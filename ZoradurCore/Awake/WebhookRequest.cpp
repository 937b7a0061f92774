#include "WebhookRequest.h"

#include "Models/JsonCoding.h"
#include "WorkSession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A header carries printable ASCII on one line; anything else goes as an encoded word, which
// ntfy reads back.
QByteArray headerText(const QString &text)
{
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    if (plain)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

} // namespace

std::optional<WebhookRequest> WebhookRequest::make(const QString &webhook, const QString &title,
                                                   const QString &body,
                                                   const std::optional<WorkSession> &session)
{
    QUrl url(webhook.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    bool ntfy = false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "ntfy+https"_L1) {
        url.setScheme(u"https"_s);
        ntfy = true;
    } else {
        url.setScheme(scheme);
    }
    if (!url.isValid() || url.scheme() != "https"_L1)
        return std::nullopt;
    ntfy = ntfy || url.host().toLower() == ntfyHost;

    WebhookRequest result;
    result.request.url = url;
    result.request.timeoutMilliseconds = timeoutMilliseconds;
    // The answer is never read.
    result.request.maximumBytes = 0;
    result.isNtfyPush = ntfy;
    if (ntfy) {
        result.request.headers = {{"Title", headerText(title)}, {"Tags", "plib"}};
        result.body = body.toUtf8();
        return result;
    }
    result.request.headers = {{"Content-Type", "application/json"}};
    QJsonObject object{{u"title"_s, title}, {u"body"_s, body}, {u"source"_s, u"Zoradur"_s}};
    if (session) {
        if (const Result<QJsonValue> encoded = json::encode(*session))
            object.insert(u"session"_s, *encoded);
    }
    result.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return result;
}

} // namespace zoradur
