#include "AgentCatalog.h"

#include "FilterModel/AgentIdentifier.h"
#include "Traffic/AppTraffic.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentCatalog {

const QHash<QString, QString> &table()
{
    // A function-local static is built once, also under concurrent first use.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> built;
        const QList<AgentIdentity> &identities = AgentIdentifier::nameTable();
        for (const AgentIdentity &identity : identities)
            built.insert(identity.id.toLower(), identity.name);
        for (const AgentIdentity &identity : identities)
            built.insert(identity.name.toLower(), identity.name);
        return built;
    }();
    return names;
}

std::optional<QString> name(const QString &text)
{
    const auto found = table().constFind(text.toLower());
    if (found == table().cend())
        return std::nullopt;
    return *found;
}

std::optional<QString> agent(const AppTraffic &row)
{
    constexpr QStringView processPrefix = u"process:";
    const QString processName =
        row.id.startsWith(processPrefix) ? row.id.sliced(processPrefix.size()) : QString();
    if (const std::optional<QString> found = name(processName))
        return found;
    if (const std::optional<QString> found = name(row.name))
        return found;
    const std::optional<QString> path = row.executablePath ? row.executablePath : row.bundlePath;
    const std::optional<AgentIdentity> identity = AgentIdentifier().identify(
        path, processName.isEmpty() ? row.name : processName, std::nullopt);
    if (identity && !identity->app)
        return identity->name;
    return std::nullopt;
}

} // namespace zoradur::AgentCatalog
