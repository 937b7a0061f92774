#include "AutoDecision.h"

#include "Models/UserDefaults.h"

#include <cmath>

namespace zoradur {

namespace {

const json::Context isoDates{DateCoding::iso8601};

QString logKey()
{
    return QString::fromLatin1(AutoDecision::defaultsKey);
}

} // namespace

DecisionLog::DecisionLog(UserDefaults &defaults)
    : m_defaults(defaults)
    , m_entries(decoded(defaults.value(logKey()).toByteArray()))
{ }

void DecisionLog::record(AutoDecision decision)
{
    const QString identity = decision.identity();
    m_entries.removeIf(
        [&identity](const AutoDecision &entry) { return entry.identity() == identity; });
    // The stored form has no fractions; keeping whole seconds here makes a reloaded log equal.
    decision.date = Date::fromSecondsSince1970(std::floor(decision.date.secondsSince1970()));
    m_entries.prepend(std::move(decision));
    if (m_entries.size() > AutoDecision::limit)
        m_entries.resize(AutoDecision::limit);
    save();
}

void DecisionLog::remove(const QString &identity)
{
    const qsizetype removed = m_entries.removeIf(
        [&identity](const AutoDecision &entry) { return entry.identity() == identity; });
    if (removed > 0)
        save();
}

QByteArray DecisionLog::encoded(const QList<AutoDecision> &entries)
{
    const Result<QByteArray> bytes = json::encodeBytes(entries, isoDates);
    return bytes ? *bytes : QByteArray();
}

QList<AutoDecision> DecisionLog::decoded(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    return json::decodeBytes<QList<AutoDecision>>(bytes, isoDates)
        .toOptional()
        .value_or(QList<AutoDecision>{});
}

void DecisionLog::save()
{
    const QByteArray bytes = encoded(m_entries);
    if (bytes.isEmpty())
        m_defaults.remove(logKey());
    else
        m_defaults.setValue(logKey(), bytes);
}

} // namespace zoradur
