#include "AppListOrder.h"

#include <QSet>

namespace zoradur {

namespace {

// The k-th of n values (k from 1) evenly spaced strictly between low and high.
void spread(QHash<QString, double> &rank, const QStringList &ids, double low, double high)
{
    const double slots = static_cast<double>(ids.size() + 1);
    for (qsizetype k = 1; k <= ids.size(); ++k)
        rank.insert(ids.at(k - 1), low + (static_cast<double>(k) * (high - low)) / slots);
}

// The smallest remembered rank above low and at most ceiling, including ranks of rows that
// have left the list: newcomers go before them, so a returning row stays where it was.
std::optional<double> nextRemembered(const QHash<QString, double> &rank, double low, double ceiling)
{
    std::optional<double> next;
    for (const double value : rank) {
        if (value > low && value <= ceiling && (!next || value < *next))
            next = value;
    }
    return next;
}

} // namespace

std::optional<QStringList> AppListOrder::orderIdentifiers(const QStringList &ids)
{
    if (rank.isEmpty()) {
        // A repeated identifier keeps its later position.
        for (qsizetype i = 0; i < ids.size(); ++i)
            rank.insert(ids.at(i), static_cast<double>(i));
        return std::nullopt;
    }

    const auto byRank = [this](const QString &a, const QString &b) {
        const double rankA = rank.value(a);
        const double rankB = rank.value(b);
        return rankA != rankB ? rankA < rankB : a < b;
    };

    // Newcomers follow the last ranked identifier before them; those before any ranked one
    // lead.
    QStringList leading;
    QHash<QString, QStringList> newcomersAfter;
    QStringList ranked;
    QSet<QString> rankedSeen;
    std::optional<QString> anchor;
    for (const QString &id : ids) {
        if (rank.contains(id)) {
            anchor = id;
            if (!rankedSeen.contains(id)) {
                rankedSeen.insert(id);
                ranked.append(id);
            }
        } else if (anchor) {
            newcomersAfter[*anchor].append(id);
        } else {
            leading.append(id);
        }
    }
    std::sort(ranked.begin(), ranked.end(), byRank);

    if (!leading.isEmpty()) {
        const double lowest = *std::min_element(rank.cbegin(), rank.cend());
        spread(rank, leading, lowest - 1.0, lowest);
    }
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        const auto newcomers = newcomersAfter.constFind(ranked.at(i));
        if (newcomers == newcomersAfter.cend())
            continue;
        const double low = rank.value(ranked.at(i));
        const double ceiling = i + 1 < ranked.size() ? rank.value(ranked.at(i + 1)) : low + 1.0;
        spread(rank, *newcomers, low, nextRemembered(rank, low, ceiling).value_or(ceiling));
    }

    QStringList order;
    QSet<QString> seen;
    for (const QString &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            order.append(id);
        }
    }
    std::sort(order.begin(), order.end(), byRank);
    return order;
}

} // namespace zoradur
