#include "SessionStore.h"

#include "AgentCatalog.h"
#include "Agents/AgentInstall.h"
#include "Platform/Notifier.h"
#include "WebhookRequest.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const QString rateLimitedPrefix = u"Rate-limited"_s;
const QString failedPrefix = u"Failed"_s;

bool isNetworkLoss(const QString &message)
{
    return message == SessionStore::tr("Lost the network")
        || message == SessionStore::tr("Internet unreachable");
}

// The last folder of the working directory; none for the root or an empty path.
std::optional<QString> projectOf(const std::optional<QString> &cwd)
{
    if (!cwd)
        return std::nullopt;
    const QString name = QFileInfo(QDir::cleanPath(*cwd)).fileName();
    if (name.isEmpty() || name == "/"_L1)
        return std::nullopt;
    return name;
}

} // namespace

QString SessionStore::agentKey(const QString &agent, const std::optional<QString> &session,
                               const std::optional<QString> &cwd)
{
    if (session)
        return agent + u'|' + *session;
    if (cwd)
        return agent + u'|' + *cwd;
    return agent;
}

WorkSession SessionStore::newAgentSession(const QString &name, Date at) const
{
    WorkSession session;
    session.id = QUuid::createUuid();
    session.kind = WorkSession::Kind::agent;
    session.title = name;
    session.start = at;
    session.lastActive = at;
    session.batteryStart = batteryNow();
    session.state = AgentState::working;
    return session;
}

void SessionStore::inspectInstall(WorkSession &session, const QString &path) const
{
    const AgentInstall install = AgentInstall::locate(path, m_dependencies.home);
    session.executable = install.executable;
    session.origin = install.origin;
    session.version = install.version;
    session.otherInstalls =
            install.others.isEmpty() ? std::nullopt : std::optional<QStringList>(install.others);
}

void SessionStore::handleAgentEvent(const AgentEvent &event)
{
    if (!event.isValid())
        return;
    const QString name = AgentCatalog::name(event.agent).value_or(event.agent);
    const QString key = agentKey(name, event.session, event.cwd);
    const Date at = event.time;

    // A run that sampling found first becomes this hooked run, keeping what it counted.
    if (!m_agents.contains(key) && key != name) {
        const auto sampled = m_agents.constFind(name);
        if (sampled != m_agents.cend() && !sampled->hasHooks())
            m_agents.insert(key, m_agents.take(name));
    }
    if (!m_agents.contains(key)
        && (event.kind == AgentEvent::Kind::start || event.kind == AgentEvent::Kind::working)) {
        m_agents.insert(key, newAgentSession(name, at));
        askForAlerts();
    }
    if (!m_agents.contains(key))
        return;

    WorkSession &session = m_agents[key];
    if (event.pid) {
        m_pids.insert(key, *event.pid);
        if (!session.executable && m_dependencies.probe.path) {
            if (const std::optional<QString> path = m_dependencies.probe.path(*event.pid))
                inspectInstall(session, *path);
        }
        if (!session.hostApp && m_dependencies.probe.parent)
            session.hostApp = m_dependencies.probe.hostApp(*event.pid, name);
    }
    if (event.session)
        session.session = event.session;
    if (event.cwd)
        session.cwd = event.cwd;
    session.project = projectOf(session.cwd);
    session.hooks = true;
    session.lastEvent = at;
    if (event.kind != AgentEvent::Kind::done) {
        session.note.reset();
        m_finishing.remove(key);
    }

    switch (event.kind) {
    case AgentEvent::Kind::start:
    case AgentEvent::Kind::working:
        session.state = AgentState::working;
        Q_EMIT agentsChanged();
        break;
    case AgentEvent::Kind::waiting:
        if (event.message && event.message->startsWith(rateLimitedPrefix))
            session.note = event.message;
        Q_EMIT agentsChanged();
        markAgent(key, AgentState::waitingForYou, event.message, at);
        break;
    case AgentEvent::Kind::done: {
        m_finishing.insert(key, at);
        session.state = AgentState::working;
        // Background work the agent left running keeps the run open; the note says so.
        if (const qint64 busy = m_busyTasks.value(key); busy >= 1)
            session.note = backgroundTasksText(busy);
        Q_EMIT agentsChanged();
        break;
    }
    case AgentEvent::Kind::failed:
        endAgentSession(key,
                        event.message ? tr("Failed: %1").arg(*event.message) : tr("Failed"), at);
        break;
    }
    if (m_agents.contains(key))
        m_lastKinds.insert(key, event.kind);
    updateAssertion(at);
}

void SessionStore::markAgent(const QString &key, AgentState state,
                             const std::optional<QString> &message, Date at)
{
    const auto found = m_agents.find(key);
    if (found == m_agents.end() || found->state == state)
        return;
    found->state = state;
    const WorkSession session = *found;
    Q_EMIT agentsChanged();

    const QString nudge = tr(". If it stops responding, it may need a nudge or a restart.");
    if (state == AgentState::networkFailed) {
        sendNotice(noticeTitle(session, NoticeKind::networkLost),
                   message ? *message + nudge
                           : tr("The network dropped. If it stops responding, it may need a "
                                "nudge or a restart."),
                   session);
    } else if (state == AgentState::waitingForYou) {
        m_waitingSince.insert(key, at);
        if (message && message->startsWith(rateLimitedPrefix))
            sendNotice(noticeTitle(session, NoticeKind::rateLimited),
                       *message + tr(". Continue it once the limit resets."), session);
        else
            sendNotice(noticeTitle(session, NoticeKind::waiting),
                       message ? *message : tr("It needs your answer to go on."), session);
    }
    updateAssertion(at);
}

void SessionStore::endAgentSession(const QString &key, const QString &reason, Date at)
{
    if (!m_agents.contains(key))
        return;
    WorkSession session = m_agents.take(key);
    m_pids.remove(key);
    m_lastKinds.remove(key);
    m_finishing.remove(key);
    m_busyTasks.remove(key);
    m_cpuWindows.remove(key);
    m_waitingSince.remove(key);
    Q_EMIT agentsChanged();

    if (reason == wentQuietNote()) {
        // It ended when it was last seen doing something, not when the quiet window ran out.
        session.end = std::max(session.lastCPU.value_or(session.lastActive), session.lastActive);
    } else {
        session.end = std::max(session.start, at);
    }
    session.ended = reason;
    if (reason == finishedNote()) {
        session.state = AgentState::done;
        session.note.reset();
    } else if (reason.startsWith(failedPrefix)) {
        session.state = AgentState::failed;
    }
    updateAssertion(at);
    if (session.isTrivial())
        return;
    session.batteryEnd = batteryNow();
    recordEnded(session);

    const QString summary = session.summary(at);
    if (reason == wentQuietNote())
        sendNotice(noticeTitle(session, NoticeKind::quiet),
                   tr("Its traffic and CPU went quiet: it may be done or waiting for you. ")
                           + summary,
                   session);
    else if (reason == finishedNote())
        sendNotice(noticeTitle(session, NoticeKind::finished), summary, session);
    else if (reason == tr("Failed"))
        sendNotice(noticeTitle(session, NoticeKind::failed), summary, session);
    else if (reason.startsWith(failedPrefix))
        sendNotice(noticeTitle(session, NoticeKind::failed),
                   reason.mid(8) + u". "_s + summary, session);
    else
        sendNotice(noticeTitle(session, NoticeKind::stopped), summary, session);
}

void SessionStore::networkChanged(const QString &message, Date at)
{
    if (m_awake) {
        WorkSession session = *m_awake;
        session.events.append(message);
        setAwakeSession(session);
    }
    const bool loss = isNetworkLoss(message);
    const QStringList keys = m_agents.keys();
    for (const QString &key : keys) {
        const auto found = m_agents.find(key);
        if (found == m_agents.end())
            continue;
        found->events.append(message);
        const WorkSession session = *found;
        Q_EMIT agentsChanged();
        if (!loss)
            sendNotice(tr("Network changed while %1 was working").arg(session.displayTitle()),
                       message + tr(". If it stops responding, it may need a nudge or a restart."),
                       std::nullopt);
        else if (session.state != AgentState::waitingForYou)
            markAgent(key, AgentState::networkFailed, message, at);
    }
}

void SessionStore::sendNotice(const QString &title, const QString &body,
                              const std::optional<WorkSession> &session)
{
    if (sendsNotices()) {
        NotificationRequest request;
        request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        request.title = title;
        request.body = body;
        m_dependencies.notifier->post(request);
    }
    // The webhook goes whatever the notices setting says.
    if (!m_dependencies.sendWebhook)
        return;
    if (const std::optional<WebhookRequest> request =
                WebhookRequest::make(m_webhook, title, body, session))
        m_dependencies.sendWebhook(*request);
}

} // namespace zoradur
