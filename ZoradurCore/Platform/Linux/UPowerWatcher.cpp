#include "UPowerWatcher.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const QString path = u"/org/freedesktop/UPower"_s;
const QString properties = u"org.freedesktop.DBus.Properties"_s;

} // namespace

UPowerWatcher::UPowerWatcher(QDBusConnection bus, std::function<void()> changed)
    : m_bus(std::move(bus))
    , m_changed(std::move(changed))
{
    m_bus.connect(service, path, properties, u"PropertiesChanged"_s, this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

UPowerWatcher::~UPowerWatcher()
{
    m_bus.disconnect(service, path, properties, u"PropertiesChanged"_s, this,
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void UPowerWatcher::propertiesChanged(const QString &interface, const QVariantMap &changed,
                                      const QStringList &invalidated)
{
    if (interface == service
        && (changed.contains(u"OnBattery"_s) || invalidated.contains(u"OnBattery"_s)))
        m_changed();
}

} // namespace zoradur
