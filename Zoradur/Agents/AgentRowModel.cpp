#include "AgentRowModel.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AgentRowModel", text);
}

bool needsWork(const std::optional<AgentPartState> &part)
{
    return part && *part != AgentPartState::current;
}

} // namespace

QString AgentRowModel::connectingAdds() const
{
    if (agent.chat)
        return tr("Skills, run tracking and Zoradur in chat");
    if (AgentKinds::hooks(agent.kind))
        return tr("Skills and run tracking");
    return tr("Skills");
}

QString AgentRowModel::statusLine() const
{
    if (error)
        return *error;
    if (busy)
        return tr("Connecting…");
    if (!connection)
        return connectingAdds();
    if (connection->hooksNeedReview && connection->hooks != AgentPartState::missing)
        return tr("Approve Zoradur’s hooks once in Codex: type /hooks");
    if (connection->overall() != AgentConnection::Overall::partial)
        return connectingAdds();
    QStringList wrong;
    if (connection->skills == AgentPartState::outdated)
        wrong.append(tr("Skills out of date"));
    else if (connection->skills == AgentPartState::missing)
        wrong.append(tr("Skills not added"));
    if (needsWork(connection->hooks))
        wrong.append(tr("run tracking not set up"));
    if (needsWork(connection->chat))
        wrong.append(tr("not in chat yet"));
    QString line = wrong.join(u", "_s);
    if (!line.isEmpty())
        line[0] = line.at(0).toUpper();
    return line;
}

AgentRowModel::Tone AgentRowModel::tone() const
{
    if (error)
        return Tone::error;
    if (!busy && connection && connection->hooksNeedReview)
        return Tone::attention;
    return Tone::normal;
}

bool AgentRowModel::isConnected() const
{
    return connection && connection->overall() == AgentConnection::Overall::connected && !error
        && !busy;
}

AgentRowModel::Control AgentRowModel::control() const
{
    if (busy)
        return Control::spinner;
    if (connection && connection->overall() == AgentConnection::Overall::connected && !error)
        return Control::connected;
    return Control::button;
}

QString AgentRowModel::buttonTitle() const
{
    if (error)
        return tr("Try again");
    if (connection && connection->overall() == AgentConnection::Overall::partial)
        return tr("Update");
    return tr("Connect");
}

bool AgentRowModel::offersDisconnect() const
{
    return connection && connection->overall() != AgentConnection::Overall::off;
}

std::optional<AgentRowModel::Brand> AgentRowModel::brand(AgentKind kind)
{
    switch (kind) {
    case AgentKind::gemini:
        return Brand{u"brand.gemini"_s, QColor::fromRgbF(0.27f, 0.52f, 0.96f)};
    case AgentKind::codex:
        return Brand{u"brand.openai"_s, QColor(0, 0, 0)};
    default:
        return std::nullopt;
    }
}

} // namespace zoradur
