#include "DNSHelperWire.h"

#include "LidText.h"
#include "Models/JsonCoding.h"

#include <arpa/inet.h>

#include <algorithm>

namespace zoradur {

bool DNSAddress::valid(const QString &address)
{
    if (address.isEmpty() || address.size() > 45 || address.startsWith(u'-'))
        return false;
    const QByteArray bytes = address.toUtf8();
    unsigned char buffer[16];
    return inet_pton(AF_INET, bytes.constData(), buffer) == 1
        || inet_pton(AF_INET6, bytes.constData(), buffer) == 1;
}

bool NetworkServiceName::acceptable(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'-') || LidText::endOfCharacters(name, 128))
        return false;
    for (const char32_t c : name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return false;
    }
    return true;
}

std::optional<QStringList> DNSHelperRequest::arguments(const QStringList &services) const
{
    if (!NetworkServiceName::acceptable(service))
        return std::nullopt;
    // A name typed in one Unicode form still finds the service listed in another.
    const QString wanted = service.normalized(QString::NormalizationForm_C);
    const bool listed = std::any_of(services.begin(), services.end(), [&](const QString &s) {
        return s.normalized(QString::NormalizationForm_C) == wanted;
    });
    if (!listed || servers.size() > 4 || !std::all_of(servers.begin(), servers.end(), DNSAddress::valid))
        return std::nullopt;
    QStringList result{QStringLiteral("-setdnsservers"), service};
    if (servers.isEmpty())
        result.append(QStringLiteral("Empty"));
    else
        result.append(servers);
    return result;
}

namespace DNSHelperWire {

Result<QByteArray> encode(const DNSHelperRequest &request)
{
    return json::encodeBytes(request);
}

Result<QByteArray> encode(const DNSHelperReply &reply)
{
    return json::encodeBytes(reply);
}

Result<DNSHelperRequest> decodeRequest(const QByteArray &bytes)
{
    return json::decodeBytes<DNSHelperRequest>(bytes);
}

Result<DNSHelperReply> decodeReply(const QByteArray &bytes)
{
    return json::decodeBytes<DNSHelperReply>(bytes);
}

} // namespace DNSHelperWire

} // namespace zoradur
