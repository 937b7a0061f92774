#include "DestinationRuleForm.h"

#include "AppList/AppListContext.h"
#include "FilterModel/ConnectionRule.h"
#include "Platform/Clock.h"
#include "Settings/SavedPreferences.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Blanks and tabs only: a line break in a field is not quietly dropped.
QString trimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

QList<NetworkProfile> ruleProfiles(const SavedPreferences &preferences)
{
    QList<NetworkProfile> profiles;
    for (const NetworkProfile &profile : preferences.profiles()) {
        if (profile.hasRules())
            profiles.append(profile);
    }
    return profiles;
}

} // namespace

DestinationRuleForm::DestinationRuleForm(QObject *parent)
    : QObject(parent)
{
    reset();
}

void DestinationRuleForm::setStore(TrafficStore *store)
{
    if (store == m_store)
        return;
    m_store = store;
    Q_EMIT inputsChanged();
    reset();
}

void DestinationRuleForm::setAppList(AppListContext *appList)
{
    if (appList == m_appList)
        return;
    m_appList = appList;
    Q_EMIT inputsChanged();
}

QVariantList DestinationRuleForm::profileOptions() const
{
    QVariantList options;
    if (!m_store)
        return options;
    for (const NetworkProfile &profile : ruleProfiles(m_store->preferences()))
        options.append(QVariantMap{{u"value"_s, profile.rawValue}, {u"title"_s, profile.title()}});
    return options;
}

bool DestinationRuleForm::searchableProfiles() const
{
    return m_store && ruleProfiles(m_store->preferences()).size() >= 4;
}

void DestinationRuleForm::reset()
{
    m_app.clear();
    m_host.clear();
    m_port.clear();
    m_direction = u"any"_s;
    m_transport = u"any"_s;
    m_subdomains = true;
    m_allowed = false;
    m_minutes = 0;
    const NetworkProfile active = m_store ? m_store->preferences().profile : NetworkProfile::work;
    m_profile = active.hasRules() ? active.rawValue : NetworkProfile::work.rawValue;
    Q_EMIT formChanged();
    setError({});
}

bool DestinationRuleForm::addRule()
{
    return m_store && addRuleAt(m_store->clock().now());
}

bool DestinationRuleForm::addRuleAt(Date now)
{
    if (!m_store)
        return false;
    const QString app = trimmed(m_app);
    const std::optional<QString> host = ConnectionRule::validDestination(trimmed(m_host));
    const QString portText = trimmed(m_port);
    const std::optional<QString> port =
            portText.isEmpty() ? std::optional<QString>(QString()) : canonicalPort(portText);
    if (app.isEmpty() || !host || !port) {
        setError(QCoreApplication::translate("DestinationRuleForm", invalidText));
        return false;
    }
    const bool address = looksLikeAddress(*host);
    ConnectionRule rule = ConnectionRule::make(
            app, *host, *port, m_direction, m_allowed, m_profile,
            m_minutes != 0 ? std::optional(now.addingSeconds(m_minutes * 60.0)) : std::nullopt,
            m_transport == "any"_L1 ? std::nullopt : std::optional(m_transport),
            !m_subdomains && !address ? std::optional(true) : std::nullopt);
    m_store->modifyPreferences([&rule](SavedPreferences &preferences) {
        if (!preferences.connectionRules)
            preferences.connectionRules.emplace();
        preferences.connectionRules->append(rule);
    });
    if (m_appList)
        m_appList->recordMeasurement(u"blocking"_s, u"completed"_s);
    setError({});
    return true;
}

bool DestinationRuleForm::looksLikeAddress(const QString &text)
{
    if (text.contains(u'/') || text.contains(u':'))
        return true;
    if (text.isEmpty())
        return false;
    return std::ranges::all_of(text, [](QChar c) { return c.isNumber() || c == u'.'; });
}

std::optional<QString> DestinationRuleForm::canonicalPort(QStringView text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return QString::number(value);
}

void DestinationRuleForm::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

} // namespace zoradur
