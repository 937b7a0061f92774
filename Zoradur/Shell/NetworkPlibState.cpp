#include "NetworkPlibState.h"

#include "Diagnostics/DiagnosticStore.h"

#include <QCoreApplication>

namespace zoradur::PlibState {

namespace {

struct StateRow
{
    NetworkPlibState state;
    QStringView rawValue;
    const char *accessibility;
    char16_t badge;
};

constexpr StateRow rows[] = {
    {NetworkPlibState::healthy, u"healthy",
     QT_TRANSLATE_NOOP("NetworkPlibState", "Network healthy"), 0},
    {NetworkPlibState::unstable, u"unstable",
     QT_TRANSLATE_NOOP("NetworkPlibState", "Network unstable"), u'~'},
    {NetworkPlibState::poor, u"poor", QT_TRANSLATE_NOOP("NetworkPlibState", "Poor network quality"),
     u'!'},
    {NetworkPlibState::offline, u"offline", QT_TRANSLATE_NOOP("NetworkPlibState", "Offline"), u'×'},
    {NetworkPlibState::checking, u"checking",
     QT_TRANSLATE_NOOP("NetworkPlibState", "Network health unknown"), 0},
    {NetworkPlibState::login, u"login",
     QT_TRANSLATE_NOOP("NetworkPlibState", "Network login may be required"), u'L'},
};

const StateRow &row(NetworkPlibState state)
{
    return rows[std::size_t(state)];
}

} // namespace

NetworkPlibState evaluate(bool connected, const std::optional<PlibSnapshotFacts> &snapshot,
                          Date now)
{
    if (!connected)
        return NetworkPlibState::offline;
    if (!snapshot || now.secondsSince(snapshot->date) >= staleSeconds)
        return NetworkPlibState::checking;
    if (snapshot->captivePortal.value_or(false))
        return NetworkPlibState::login;
    switch (snapshot->health) {
    case ConnectionHealth::good:
        return NetworkPlibState::healthy;
    case ConnectionHealth::degraded:
        return NetworkPlibState::unstable;
    case ConnectionHealth::poor:
        return NetworkPlibState::poor;
    case ConnectionHealth::unknown:
        return NetworkPlibState::checking;
    }
    return NetworkPlibState::checking;
}

std::optional<PlibSnapshotFacts> snapshotFacts(const DiagnosticStore *diagnostics)
{
    if (!diagnostics || !diagnostics->snapshot())
        return std::nullopt;
    const DiagnosticSnapshot &sample = *diagnostics->snapshot();
    return PlibSnapshotFacts{sample.date, sample.captivePortal, sample.health()};
}

QString rawValue(NetworkPlibState state)
{
    return row(state).rawValue.toString();
}

std::optional<NetworkPlibState> fromRawValue(const QString &rawValue)
{
    for (const StateRow &candidate : rows) {
        if (candidate.rawValue == rawValue)
            return candidate.state;
    }
    return std::nullopt;
}

QString accessibilityText(NetworkPlibState state)
{
    return QCoreApplication::translate("NetworkPlibState", row(state).accessibility);
}

std::optional<QChar> badge(NetworkPlibState state)
{
    if (!row(state).badge)
        return std::nullopt;
    return QChar(row(state).badge);
}

} // namespace zoradur::PlibState
