#include "AgentHostFlag.h"

#include <QCoreApplication>

namespace zoradur::AgentHostFlags {

namespace {

struct Texts
{
    AgentHostFlag flag;
    const char *title;
    const char *explanation;
};

constexpr Texts texts[] = {
    {AgentHostFlag::newHost, QT_TRANSLATE_NOOP("AgentHostFlag", "first time"),
     QT_TRANSLATE_NOOP("AgentHostFlag",
                       "No agent on this computer contacted this host before.")},
    {AgentHostFlag::plainHTTP, QT_TRANSLATE_NOOP("AgentHostFlag", "plain HTTP"),
     QT_TRANSLATE_NOOP("AgentHostFlag",
                       "Unencrypted HTTP: anyone on the path could read or change it.")},
    {AgentHostFlag::largeUpload, QT_TRANSLATE_NOOP("AgentHostFlag", "large upload"),
     QT_TRANSLATE_NOOP("AgentHostFlag",
                       "More than 10 MB went to a host that isn’t the agent’s own service.")},
    {AgentHostFlag::addressOnly, QT_TRANSLATE_NOOP("AgentHostFlag", "address only"),
     QT_TRANSLATE_NOOP("AgentHostFlag",
                       "Zoradur saw only the address, so it can’t say which site this was.")},
    {AgentHostFlag::shareOrTunnel, QT_TRANSLATE_NOOP("AgentHostFlag", "share or tunnel"),
     QT_TRANSLATE_NOOP("AgentHostFlag",
                       "A paste site, file-sharing service, tunnel or request catcher: a common "
                       "way for data to leave.")},
    {AgentHostFlag::blocked, QT_TRANSLATE_NOOP("AgentHostFlag", "Blocked"),
     QT_TRANSLATE_NOOP("AgentHostFlag",
                       "Zoradur’s Protection blocked it: a known malicious destination, or the "
                       "agent guard.")},
};

const Texts &textsOf(AgentHostFlag flag)
{
    return texts[static_cast<int>(flag)];
}

} // namespace

QString title(AgentHostFlag flag)
{
    return QCoreApplication::translate("AgentHostFlag", textsOf(flag).title);
}

QString explanation(AgentHostFlag flag)
{
    return QCoreApplication::translate("AgentHostFlag", textsOf(flag).explanation);
}

} // namespace zoradur::AgentHostFlags
