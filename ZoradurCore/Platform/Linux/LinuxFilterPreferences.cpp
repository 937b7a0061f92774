#include "LinuxFilterPreferences.h"

#include "Ipc/FilterConfigurationNotice.h"
#include "Ipc/FilterServiceClient.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace zoradur {

namespace {

std::optional<FilterError> errorOf(const Result<void> &outcome)
{
    if (outcome)
        return std::nullopt;
    return FilterError{FilterError::Domain::other, 0, outcome.message()};
}

} // namespace

LinuxFilterPreferences::LinuxFilterPreferences(const FilterServiceClient &client, QObject *parent,
                                               std::chrono::milliseconds settle)
    : FilterPreferences(parent)
    , m_client(client)
    , m_folder(client.runtimeFolder())
{
    // A save rewrites the notice by renaming a new file over it, so it is the folder that is
    // watched; several changes close together make one announcement.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    connect(&m_settle, &QTimer::timeout, this, &LinuxFilterPreferences::readNotice);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watch();
        m_settle.start();
    });
    watch();
    const std::optional<FilterConfigurationNotice::Notice> notice =
        FilterConfigurationNotice::read(m_folder);
    m_lastNotice = notice ? std::optional(notice->text) : std::nullopt;
}

void LinuxFilterPreferences::watch()
{
    // The filter's folder goes when the filter stops and comes back when it starts; while it
    // is gone, its parent is watched for its return.
    const QString parent = QFileInfo(m_folder).path();
    if (QFileInfo(m_folder).isDir()) {
        if (!m_watcher.directories().contains(m_folder))
            m_watcher.addPath(m_folder);
        if (m_watcher.directories().contains(parent))
            m_watcher.removePath(parent);
    } else if (!m_watcher.directories().contains(parent) && QFileInfo(parent).isDir()) {
        m_watcher.addPath(parent);
    }
}

void LinuxFilterPreferences::readNotice()
{
    const std::optional<FilterConfigurationNotice::Notice> notice =
        FilterConfigurationNotice::read(m_folder);
    if (!notice)
        return;
    if (notice->text == m_lastNotice)
        return;
    m_lastNotice = notice->text;
    // Of changes close together only the last is read. When that one is this process's own,
    // the save that made it loads the configuration again once it is stored.
    if (notice->changedBy != QCoreApplication::applicationPid())
        Q_EMIT configurationChanged();
}

void LinuxFilterPreferences::load(QObject *context, LoadDone done)
{
    m_client.loadConfiguration(
        context, [done = std::move(done)](Result<FilterServiceClient::Configuration> loaded) {
            if (!loaded)
                return done(loaded.error());
            Configuration configuration;
            configuration.exists = loaded->exists;
            configuration.enabled = loaded->enabled;
            if (loaded->exists)
                configuration.vendorConfiguration = loaded->dictionary.toVariantMap();
            // A list that cannot be read still leaves the count: the person learns that rules
            // are left out, if not which.
            configuration.leftOutRules = json::decode<QList<LeftOutRule>>(loaded->leftOutRules)
                                             .toOptional()
                                             .value_or(QList<LeftOutRule>());
            configuration.leftOutRuleCount = loaded->leftOutRuleCount;
            done(std::move(configuration));
        });
}

void LinuxFilterPreferences::save(const QVariantMap &vendorConfiguration, bool enabled,
                                  QObject *context, Done done)
{
    m_client.saveConfiguration(
        enabled, QJsonObject::fromVariantMap(vendorConfiguration), context,
        [done = std::move(done)](Result<void> saved) { done(errorOf(saved)); });
}

void LinuxFilterPreferences::remove(QObject *context, Done done)
{
    m_client.removeConfiguration(
        context, [done = std::move(done)](Result<void> removed) { done(errorOf(removed)); });
}

} // namespace zoradur
