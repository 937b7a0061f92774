#include "ProtectionMenuLineModel.h"

#include "Protection/ProtectionMonitor.h"
#include "Protection/ProtectionText.h"
#include "Shell/WorkspaceNavigation.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ProtectionMenuLineModel::ProtectionMenuLineModel(QObject *parent)
    : QObject(parent)
{ }

void ProtectionMenuLineModel::setServices(ProtectionViewServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    if (services)
        services->follow(this, [this] { refresh(); });
    Q_EMIT servicesChanged();
    refresh();
}

ProtectionMenuLineModel::Line
ProtectionMenuLineModel::make(const QList<FilterEvent> &recent,
                              const std::function<QString(const QString &app)> &appName)
{
    if (recent.isEmpty() || !recent.first().protection)
        return {};
    const FilterEvent &event = recent.first();
    const ProtectionDetail &detail = *event.protection;
    const QString app = appName(event.app);
    Line line;
    line.shown = true;
    const QString who = detail.process ? *detail.process : app;
    line.text = QCoreApplication::translate("ProtectionMenuLine", "Blocked %1 → %2")
                    .arg(who, detail.host);
    const qsizetype split = line.text.indexOf(u" · "_s);
    line.leadingText = split < 0 ? line.text : line.text.left(split);
    line.trailingText = split < 0 ? QString() : line.text.mid(split);
    line.title = ProtectionText::title(detail, app);
    if (detail.agent)
        line.agentLabel = ProtectionText::agentInHost(*detail.agent, detail.agentHostApp);
    line.count = int(recent.size());
    return line;
}

void ProtectionMenuLineModel::refresh()
{
    const ProtectionMonitor *monitor = m_services ? m_services->monitor() : nullptr;
    const Line line = monitor ? make(monitor->recent(),
                                     [monitor](const QString &app) {
                                         return monitor->ruleAppDisplayName(app);
                                     })
                              : Line{};
    if (line == m_line)
        return;
    m_line = line;
    Q_EMIT changed();
}

void ProtectionMenuLineModel::open()
{
    if (m_services)
        m_services->navigation().openAllBlocked();
}

} // namespace zoradur
