#include "DashboardScrollRequests.h"

#include "Shell/WorkspaceNavigation.h"


using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct Rule
{
    // The selection the request belongs to.
    QLatin1StringView page;
    // The radar request is refused before its wait, the others after it.
    bool checkBeforeWait;
    int wait;
    bool animated;
    // The doctor request stays set for the doctor panel, which reads it too.
    bool clears;
};

constexpr Rule rules[] = {
    {"Radar"_L1, true, 0, false, true},
    {"History"_L1, false, 0, false, true},
    {"History"_L1, false, 0, false, true},
    {"Wi-Fi"_L1, false, DashboardScrollRequests::doctorWait, true, false},
};

template<typename T>
QVariant optionalValue(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant agentLogValue(const std::optional<WorkspaceNavigation::AgentLogRequest> &request)
{
    if (!request)
        return {};
    return QVariantList{request->session, request->review, request->id};
}

} // namespace

DashboardScrollRequests::DashboardScrollRequests(WorkspaceNavigation &navigation,
                                                 DeferStep defer, QObject *parent)
    : QObject(parent)
    , m_navigation(navigation)
    , m_defer(defer ? std::move(defer) : timerDefer())
{
    for (int kind = 0; kind < kindCount; ++kind)
        m_handlers[kind].identity = identity(Kind(kind));

    connect(&navigation, &WorkspaceNavigation::radarSectionRequestChanged, this,
            [this] { requestChanged(radar); });
    connect(&navigation, &WorkspaceNavigation::speedComparisonRequestChanged, this,
            [this] { requestChanged(speedComparison); });
    connect(&navigation, &WorkspaceNavigation::agentLogRequestChanged, this,
            [this] { requestChanged(agentLog); });
    connect(&navigation, &WorkspaceNavigation::doctorRequestChanged, this,
            [this] { requestChanged(doctor); });
    connect(&navigation, &WorkspaceNavigation::selectionChanged, this, [this] {
        if (m_shown)
            Q_EMIT scrollRequested(QString::fromLatin1(topAnchor), false);
    });
}

void DashboardScrollRequests::appear()
{
    if (m_shown)
        return;
    m_shown = true;
    for (int kind = 0; kind < kindCount; ++kind)
        start(Kind(kind));
}

void DashboardScrollRequests::disappear()
{
    m_shown = false;
    for (Handler &handler : m_handlers)
        ++handler.run;
}

QVariant DashboardScrollRequests::identity(Kind kind) const
{
    if (kind == radar) {
        const auto &request = m_navigation.radarSectionRequest();
        return request ? QVariant(request->id) : QVariant();
    }
    return request(kind);
}

QVariant DashboardScrollRequests::request(Kind kind) const
{
    switch (kind) {
    case radar: {
        const auto &request = m_navigation.radarSectionRequest();
        return request ? QVariant(QVariantList{request->section, request->id}) : QVariant();
    }
    case speedComparison:
        return optionalValue(m_navigation.speedComparisonRequest());
    case agentLog:
        return agentLogValue(m_navigation.agentLogRequest());
    case doctor:
        return optionalValue(m_navigation.doctorRequest());
    case kindCount:
        break;
    }
    return {};
}

void DashboardScrollRequests::requestChanged(Kind kind)
{
    const QVariant current = identity(kind);
    Handler &handler = m_handlers[kind];
    if (current == handler.identity)
        return;
    handler.identity = current;
    if (m_shown)
        start(kind);
}

// A handler begins once the change that started it has settled, so that a caller that sets a
// request and then the selection (`openRadarSection`) is seen with both.
void DashboardScrollRequests::start(Kind kind)
{
    const quint64 run = ++m_handlers[kind].run;
    m_defer(0, this, [this, kind, run] {
        if (m_handlers[kind].run == run)
            begin(kind, run);
    });
}

void DashboardScrollRequests::begin(Kind kind, quint64 run)
{
    const QVariant remembered = request(kind);
    if (!remembered.isValid())
        return;
    const Rule &rule = rules[kind];
    if (rule.checkBeforeWait && m_navigation.selection() != rule.page)
        return;
    m_defer(rule.wait, this, [this, kind, run, remembered] {
        if (m_handlers[kind].run != run)
            return;
        finish(kind, remembered);
    });
}

void DashboardScrollRequests::finish(Kind kind, const QVariant &remembered)
{
    const Rule &rule = rules[kind];
    if (m_navigation.selection() != rule.page)
        return;
    const QString anchor = [&] {
        switch (kind) {
        case radar:
            return remembered.toList().value(0).toString();
        case speedComparison:
            return u"speed-test-comparison"_s;
        case agentLog:
            return u"agent-network-log"_s;
        case doctor:
        case kindCount:
            break;
        }
        return u"health.doctor"_s;
    }();
    Q_EMIT scrollRequested(anchor, rule.animated);
    if (rule.clears && request(kind) == remembered)
        clear(kind);
}

void DashboardScrollRequests::clear(Kind kind)
{
    switch (kind) {
    case radar:
        m_navigation.setRadarSectionRequest(std::nullopt);
        break;
    case speedComparison:
        m_navigation.setSpeedComparisonRequest(std::nullopt);
        break;
    case agentLog:
        m_navigation.setAgentLogRequest(std::nullopt);
        break;
    case doctor:
    case kindCount:
        break;
    }
}

} // namespace zoradur
