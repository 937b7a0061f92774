#include "ConnectionHealth.h"

#include "ConnectionHealthRun.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

int severity(ConnectionHealth health)
{
    switch (health) {
    case ConnectionHealth::good:
        return 0;
    case ConnectionHealth::degraded:
        return 1;
    case ConnectionHealth::poor:
        return 2;
    case ConnectionHealth::unknown:
        break;
    }
    return -1;
}

} // namespace

QString symbol(ConnectionHealth health)
{
    switch (health) {
    case ConnectionHealth::good:
        return u"face.smiling"_s;
    case ConnectionHealth::degraded:
        return u"face.dashed"_s;
    case ConnectionHealth::poor:
        return u"exclamationmark.triangle"_s;
    case ConnectionHealth::unknown:
        break;
    }
    return u"questionmark.circle"_s;
}

ConnectionHealth merged(ConnectionHealth health, std::optional<ConnectionHealth> other)
{
    if (!other || *other == ConnectionHealth::unknown)
        return health;
    if (health == ConnectionHealth::unknown)
        return *other == ConnectionHealth::good ? ConnectionHealth::unknown : *other;
    return severity(*other) > severity(health) ? *other : health;
}

double HealthVerdict::weight(ConnectionHealth health)
{
    switch (health) {
    case ConnectionHealth::good:
        return 0.5;
    case ConnectionHealth::degraded:
        return 0.75;
    case ConnectionHealth::poor:
        return 1.0;
    case ConnectionHealth::unknown:
        break;
    }
    return 0.25;
}

QList<HealthVerdict::Run> HealthVerdict::runs(const QList<ConnectionHealth> &levels)
{
    return ConnectionHealths::runs(levels);
}

} // namespace zoradur
