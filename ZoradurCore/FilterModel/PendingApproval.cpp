#include "PendingApproval.h"

#include "AddressRange.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Lower case, with every "." removed from both ends.
QString trimmedDots(const QString &host)
{
    QString text = host.toLower();
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u'.')
        ++start;
    while (end > start && text.at(end - 1) == u'.')
        --end;
    return text.sliced(start, end - start);
}

} // namespace

QString PendingApproval::Destination::label() const
{
    QString text = host ? *host
        : address       ? *address
                        : QCoreApplication::translate("PendingApproval", "Unknown",
                                                      "An unknown connection destination");
    if (port)
        text += u':' + *port;
    return text;
}

QString PendingApproval::id() const
{
    return site ? app + u'|' + *site : app;
}

QString PendingApproval::siteFor(const Destination &destination)
{
    if (!destination.host)
        return destination.address.value_or(QString());
    const QString trimmed = trimmedDots(*destination.host);
    if (trimmed.isEmpty() || AddressRange::addressBytes(trimmed))
        return destination.address.value_or(*destination.host);
    const QStringList labels = trimmed.split(u'.', Qt::SkipEmptyParts);
    if (labels.size() < 3)
        return trimmed;
    const QString &top = labels.at(labels.size() - 1);
    const QString &second = labels.at(labels.size() - 2);
    const qsizetype kept = top.size() == 2 && second.size() < 4 ? 3 : 2;
    return labels.sliced(labels.size() - kept).join(u'.');
}

size_t qHash(const PendingApproval::Destination &destination, size_t seed)
{
    QtPrivate::QHashCombine combine;
    for (const std::optional<QString> *part :
         {&destination.host, &destination.address, &destination.port}) {
        seed = combine(seed, part->has_value());
        if (*part)
            seed = combine(seed, **part);
    }
    return seed;
}

} // namespace zoradur
