#pragma once

#include "Platform/PowerSources.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace zoradur {

// Calls its owner on every change of UPower's OnBattery, while it lives.
class UPowerWatcher final : public QObject, public PowerSourceWatcher
{
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.UPower");

    UPowerWatcher(QDBusConnection bus, std::function<void()> changed);
    ~UPowerWatcher() override;

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed,
                           const QStringList &invalidated);

private:
    QDBusConnection m_bus;
    std::function<void()> m_changed;
};

} // namespace zoradur
