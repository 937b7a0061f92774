#pragma once

#include "AddressRange.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// A block list and its per-app exceptions prepared for answering every flow: one hash lookup
// per label of the host and a scan of only the ranges listed before the best name hit. Built
// once per policy change and never modified, so flow handlers share it without a lock.
// Known as DomainPolicy::Compiled.
struct CompiledDomainPolicy
{
    struct Entry
    {
        qsizetype index = 0; // position in the list
        QString text; // the entry as listed
        bool operator==(const Entry &) const = default;
    };

    struct IndexedRange
    {
        qsizetype index = 0;
        QString text;
        AddressRange range;
        bool operator==(const IndexedRange &) const = default;
    };

    struct ExceptionSet
    {
        QSet<QString> domains; // normalised names
        QList<AddressRange> ranges; // in listed order
        bool operator==(const ExceptionSet &) const = default;
    };

    // By normalised name; a repeated name keeps its first position.
    QHash<QString, Entry> domainIndex;
    // Which label counts the names of domainIndex have (bit n - 1 for n labels, the last bit
    // for 64 and more), so that a lookup skips the parent domains no listed name can equal.
    quint64 indexedLabelCounts = 0;
    QList<IndexedRange> ranges;
    // By app key, compared verbatim; only apps with at least one usable exception.
    QHash<QString, ExceptionSet> exceptions;

    CompiledDomainPolicy() = default;
    CompiledDomainPolicy(const QStringList &domains, const QMap<QString, QStringList> &exceptions);

    // The earliest-listed entry, name or range, that blocks the flow, as it was listed; none
    // when nothing matches or the app's exceptions cover the flow.
    std::optional<QString> first(const std::optional<QString> &host,
                                 const std::optional<QString> &address, const QString &app) const;
    // Whether the app's exceptions cover the flow's host or address.
    bool excepts(const std::optional<QString> &host, const std::optional<QString> &address,
                 const QString &app) const;

    bool operator==(const CompiledDomainPolicy &) const = default;
};

} // namespace zoradur
