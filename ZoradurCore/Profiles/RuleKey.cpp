#include "RuleKey.h"

#include "FilterModel/AgentIdentifier.h"
#include "FilterModel/HostName.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

bool isKnownAgent(QStringView id)
{
    for (const AgentIdentity &agent : AgentIdentifier::nameTable()) {
        if (agent.id == id)
            return true;
    }
    for (const AgentIdentifier::AppAgent &app : AgentIdentifier::desktopApps()) {
        if (app.identity.id == id)
            return true;
    }
    return false;
}

bool isBundleIdentifier(QStringView key)
{
    if (key.isEmpty() || !key.contains(u'.'))
        return false;
    return std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_';
    });
}

} // namespace

bool RuleKey::isValid(QStringView key)
{
    if (key.startsWith("domain:"_L1)) {
        const QString host = key.mid(7).toString();
        if (!host.contains(u'.') || host.contains(u'/'))
            return false;
        const std::optional<QString> normalized = HostName::normalize(host);
        return normalized && *normalized == host;
    }
    for (const auto prefix : {"owner:"_L1, "team:"_L1, "process:"_L1}) {
        if (key.startsWith(prefix))
            return key.size() > prefix.size() && !key.mid(prefix.size()).trimmed().isEmpty();
    }
    if (key.startsWith("agent:"_L1))
        return isKnownAgent(key.mid(6));
    return isBundleIdentifier(key);
}

} // namespace zoradur
