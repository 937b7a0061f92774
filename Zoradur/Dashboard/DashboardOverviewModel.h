#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class Clock;
class TrafficStore;

// What the Overview page says on its cards. It reads the traffic store at each change; the
// diagnostics store and the network journal feed the other readings once they exist, and
// until then those cards show their texts for a missing reading.
class DashboardOverviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.dashboard.overview")
    Q_PROPERTY(QString connectionValue READ connectionValue NOTIFY changed)
    Q_PROPERTY(QString connectionDetail READ connectionDetail NOTIFY changed)
    Q_PROPERTY(QString latencyValue READ latencyValue NOTIFY changed)
    Q_PROPERTY(QString latencyDetail READ latencyDetail NOTIFY changed)
    Q_PROPERTY(QString signalValue READ signalValue NOTIFY changed)
    Q_PROPERTY(QString signalDetail READ signalDetail NOTIFY changed)
    Q_PROPERTY(QString speedValue READ speedValue NOTIFY changed)
    Q_PROPERTY(QString speedDetail READ speedDetail NOTIFY changed)
    Q_PROPERTY(int recentEvents READ recentEvents NOTIFY changed)
    // The start of the history card's 24 hours, taken from the clock at each read.
    Q_PROPERTY(QDateTime since READ since NOTIFY changed)

public:
    DashboardOverviewModel(TrafficStore &traffic, const Clock &clock, QObject *parent = nullptr);

    QString connectionValue() const;
    QString connectionDetail() const;
    QString latencyValue() const;
    QString latencyDetail() const;
    QString signalValue() const;
    QString signalDetail() const;
    QString speedValue() const;
    QString speedDetail() const;
    int recentEvents() const { return 0; }
    QDateTime since() const;

Q_SIGNALS:
    void changed();

private:
    TrafficStore &m_traffic;
    const Clock &m_clock;
};

} // namespace zoradur
