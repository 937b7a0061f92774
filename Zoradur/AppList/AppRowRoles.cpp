#include "AppRowRoles.h"

#include "AppListContext.h"
#include "AppRowKey.h"
#include "AppRowText.h"
#include "AppRuleButton.h"
#include "Models/TrafficFormat.h"
#include "Profiles/NetworkProfile.h"
#include "Traffic/SystemDownloads.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AppRowRoles {

QHash<int, QByteArray> names()
{
    return {
        {rowKey, "rowKey"},
        {rowId, "rowId"},
        {grouped, "grouped"},
        {appId, "appId"},
        {name, "name"},
        {iconPath, "iconPath"},
        {open, "open"},
        {activity, "activity"},
        {activityShort, "activityShort"},
        {moving, "moving"},
        {noteText, "noteText"},
        {noteTip, "noteTip"},
        {noteAccent, "noteAccent"},
        {serviceDetail, "serviceDetail"},
        {downText, "downText"},
        {upText, "upText"},
        {receivedText, "receivedText"},
        {sentText, "sentText"},
        {totalText, "totalText"},
        {recentDown, "recentDown"},
        {recentUp, "recentUp"},
        {hasSeries, "hasSeries"},
        {showingBandwidth, "showingBandwidth"},
        {ruleSymbol, "ruleSymbol"},
        {ruleColor, "ruleColor"},
        {ruleMixed, "ruleMixed"},
        {ruleTip, "ruleTip"},
        {ruleValue, "ruleValue"},
        {ruleEnabled, "ruleEnabled"},
        {processCount, "processCount"},
        {members, "members"},
    };
}

QVariant appRow(const AppRowReading &reading, int role, const AppListContext &context)
{
    const AppTraffic &app = reading.app;
    const UserDefaults &defaults = context.defaults();
    const auto ruleButton = [&reading] {
        return AppRuleButton::make(reading.asking, reading.allowed, false,
                                   reading.profile == NetworkProfile::unrestricted.rawValue);
    };
    const auto series = [](const QList<float> &values) {
        return QVariant::fromValue(QList<double>(values.cbegin(), values.cend()));
    };
    switch (role) {
    case rowKey:
        return QString(u"app:"_s + app.id);
    case rowId:
    case appId:
        return app.id;
    case grouped:
        return false;
    case name:
        return app.name;
    case iconPath:
        return app.bundlePath.value_or(QString());
    case open:
        return reading.open;
    case activity:
    case activityShort:
        return AppRowText::rateOrIdle(app.totalRate(), defaults);
    case moving:
        return app.totalRate() > 0;
    case noteText:
    case noteTip:
        return QString();
    case noteAccent:
        return false;
    case serviceDetail: {
        const std::optional<SystemDownloads::Service> service = SystemDownloads::service(app);
        return service ? service->detail : QString();
    }
    case downText:
        return TrafficFormat::rate(app.downloadRate, defaults);
    case upText:
        return TrafficFormat::rate(app.uploadRate, defaults);
    case receivedText:
        return TrafficFormat::bytes(app.received);
    case sentText:
        return TrafficFormat::bytes(app.sent);
    case totalText:
        return TrafficFormat::bytes(app.totalBytes());
    case recentDown:
        return series(reading.recentDown);
    case recentUp:
        return series(reading.recentUp);
    case hasSeries:
        return reading.hasSeries;
    case showingBandwidth:
        return reading.showingBandwidth;
    case ruleSymbol:
        return ruleButton().symbol;
    case ruleColor:
        return ruleButton().color();
    case ruleMixed:
        return false;
    case ruleTip:
        return ruleButton().tip;
    case ruleValue:
        return ruleButton().value;
    case ruleEnabled:
        return ruleButton().enabled;
    case processCount:
        return int(app.processIDs.size());
    case members:
        return QVariant::fromValue<QObject *>(nullptr);
    default:
        return {};
    }
}

} // namespace zoradur::AppRowRoles
