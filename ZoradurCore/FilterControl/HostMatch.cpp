#include "HostMatch.h"

#include "FilterModel/HostName.h"

#include <QUrl>

#include <algorithm>

namespace zoradur {

std::optional<QString> HostMatch::normalizedHost(const QString &text)
{
    QString host = text.trimmed();
    if (host.isEmpty())
        return std::nullopt;
    if (host.startsWith(u'[')) {
        if (const qsizetype close = host.indexOf(u']'); close >= 0)
            return host.sliced(1, close - 1);
    }
    const qsizetype colons = host.count(u':');
    if (colons == 1) {
        host.truncate(host.indexOf(u':'));
    } else if (colons > 1) {
        // An IPv6 address with its port written after a dot ("fe80::1.443"); an IPv4-mapped
        // address ("::ffff:10.0.0.1") has dots before its last one and stays whole.
        const qsizetype dot = host.lastIndexOf(u'.');
        if (dot >= 0) {
            const QStringView after = QStringView(host).sliced(dot + 1);
            const bool digitsOnly = std::all_of(after.begin(), after.end(),
                                                [](QChar c) { return c.isDigit(); });
            if (digitsOnly && !QStringView(host).first(dot).contains(u'.'))
                host.truncate(dot);
        }
    }
    while (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

std::optional<HostMatch> HostMatch::fromInput(const QString &input, bool subdomains)
{
    QString text = input.trimmed();
    if (text.contains(u"://")) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        text = url.host();
    }
    const std::optional<QString> bare = normalizedHost(text);
    if (!bare)
        return std::nullopt;
    const std::optional<QString> canonical = HostName::normalize(*bare);
    if (!canonical)
        return std::nullopt;
    return HostMatch{*canonical, subdomains && !isAddressLiteral(*canonical)};
}

bool HostMatch::matches(const QString &stored) const
{
    const std::optional<QString> bare = normalizedHost(stored);
    if (!bare)
        return false;
    const QString form = HostName::normalize(*bare).value_or(bare->toLower());
    if (form == host)
        return true;
    return subdomains && form.size() > host.size() && form.endsWith(host)
        && form.at(form.size() - host.size() - 1) == u'.';
}

} // namespace zoradur
