#include "AppRowDetails.h"

#include "AppListContext.h"
#include "Approvals/ApprovalCenter.h"
#include "Models/TrafficFormat.h"
#include "Traffic/AppDisplayNames.h"
#include "Traffic/AppTraffic.h"
#include "Traffic/SystemDownloads.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AppRowDetails::AppRowDetails(AppListContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{ }

void AppRowDetails::update(const std::optional<AppTraffic> &app)
{
    Values values;
    if (app) {
        values.appId = app->id;
        values.name = app->name;
        for (const qint32 pid : app->processIDs)
            values.processIDs.append(pid);
        if (app->ownerPath) {
            values.ownerPath = *app->ownerPath;
            values.ownerTitle = QCoreApplication::translate("AppListView", "Part of %1")
                                    .arg(m_context.displayNames().appDisplayName(*app->ownerPath));
        }
        if (const std::optional<SystemDownloads::Service> service =
                SystemDownloads::service(*app)) {
            values.serviceDetail = service->detail;
            QStringList names;
            if (const ApprovalCenter *approvals = m_context.approvals()) {
                const QStringList apps =
                    SystemDownloads::requesters(approvals->delegations()).value(service->process);
                for (const QString &key : apps)
                    names.append(m_context.appName(key));
            }
            values.downloads = AppRowText::downloadsFor(m_context.filterActive(), names);
        }
        if (app->executablePath) {
            values.executablePath = *app->executablePath;
            values.toolTitle = QCoreApplication::translate("AppListView", "Command-line tool · %1")
                                   .arg(*app->executablePath);
        }
        values.receivedText = TrafficFormat::bytes(app->received);
        values.sentText = TrafficFormat::bytes(app->sent);
        values.trafficTip = AppRowText::trafficTip(app->local, app->tunnel);
        values.allow = AppRuleWrites::temporaryChoice(m_context.store(), *app, true);
        values.block = AppRuleWrites::temporaryChoice(m_context.store(), *app, false);
    }
    if (values == m_values)
        return;
    m_values = std::move(values);
    Q_EMIT changed();
}

} // namespace zoradur
