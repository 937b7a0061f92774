#include "LinuxFilterPreferences.h"

#include "Ipc/FilterServiceClient.h"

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

LinuxFilterPreferences::LinuxFilterPreferences(const FilterServiceClient &client, QObject *parent)
    : FilterPreferences(parent)
    , m_client(client)
{ }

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
