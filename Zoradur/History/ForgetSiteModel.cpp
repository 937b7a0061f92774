#include "ForgetSiteModel.h"

#include "HistoryChangeText.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ForgetSiteModel::ForgetSiteModel(QObject *parent)
    : QObject(parent)
{ }

void ForgetSiteModel::setHost(const QString &host)
{
    if (host == m_host)
        return;
    m_host = host;
    Q_EMIT hostChanged();
}

void ForgetSiteModel::setSubdomains(bool subdomains)
{
    if (subdomains == m_subdomains)
        return;
    m_subdomains = subdomains;
    Q_EMIT subdomainsChanged();
}

bool ForgetSiteModel::canForget() const
{
    return HostMatch::fromInput(m_host, false).has_value();
}

QString ForgetSiteModel::detail() const
{
    if (!m_notice.isEmpty())
        return m_notice;
    return QCoreApplication::translate(
        "ForgetSiteSettings",
        "Removes a host from Blocked attempts, the agent network log, agent runs, destination "
        "history and Protection’s notification memory.");
}

void ForgetSiteModel::forget()
{
    const std::optional<HostMatch> match = HostMatch::fromInput(m_host, m_subdomains);
    if (!match || !m_forgetting)
        return;
    const HistoryEraser::Outcome outcome = m_forgetting->erase(*match, allHostHistoryKinds());
    if (const auto *change = std::get_if<HistoryChange>(&outcome)) {
        setNotice(u"%1: %2"_s.arg(match->host, historyChangeText(*change)));
        setHost(QString());
    } else {
        setNotice(historyClearFailureText(std::get<HistoryEraseFailure>(outcome)));
    }
}

void ForgetSiteModel::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

} // namespace zoradur
