#pragma once

#include "HealthCheck.h"
#include "OverviewDiagnostics.h"
#include "TimelineEvent.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class Clock;
class DiagnosticStore;
class TrafficStore;

// The readings of the Overview's connection, latency, Wi-Fi signal, speed-test and history
// cards, with what their small charts draw: from the traffic store's connection and the
// diagnostics (none until that store exists). Read again whenever one of them changes; the
// 24-hour window of the history card moves with each reading, not on a timer.
class OverviewReadings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.overview")
    Q_PROPERTY(QString connectionValue READ connectionValue NOTIFY readingsChanged)
    Q_PROPERTY(QString connectionDetail READ connectionDetail NOTIFY readingsChanged)
    Q_PROPERTY(QString latencyValue READ latencyValue NOTIFY readingsChanged)
    Q_PROPERTY(QString latencyDetail READ latencyDetail NOTIFY readingsChanged)
    Q_PROPERTY(QString signalValue READ signalValue NOTIFY readingsChanged)
    Q_PROPERTY(QString signalDetail READ signalDetail NOTIFY readingsChanged)
    Q_PROPERTY(QString speedValue READ speedValue NOTIFY readingsChanged)
    Q_PROPERTY(QString speedDetail READ speedDetail NOTIFY readingsChanged)
    Q_PROPERTY(QString historyValue READ historyValue NOTIFY readingsChanged)
    Q_PROPERTY(QList<zoradur::HealthCheck> checks READ checks NOTIFY readingsChanged)
    Q_PROPERTY(QList<double> latencies READ latencies NOTIFY readingsChanged)
    Q_PROPERTY(QList<double> signalLevels READ signalLevels NOTIFY readingsChanged)
    Q_PROPERTY(QList<double> speeds READ speeds NOTIFY readingsChanged)
    Q_PROPERTY(QList<zoradur::TimelineEvent> recent READ recent NOTIFY readingsChanged)
    Q_PROPERTY(QDateTime since READ since NOTIFY readingsChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY readingsChanged)

public:
    // The charts look back over the latest checks and speed tests only.
    static constexpr qsizetype chartedChecks = 72;
    static constexpr qsizetype chartedSpeedTests = 10;
    static constexpr double historyWindow = 86400;

    struct Cards
    {
        QString connectionValue;
        QString connectionDetail;
        QString latencyValue;
        QString latencyDetail;
        QString signalValue;
        QString signalDetail;
        QString speedValue;
        QString speedDetail;
        QString historyValue;
        QList<HealthCheck> checks;
        QList<double> latencies;
        // Signal in dBm plus 100, so -50 dBm is drawn at 50.
        QList<double> signalLevels;
        QList<double> speeds;
        QList<TimelineEvent> recent;
        Date since;
        Date now;

        bool operator==(const Cards &) const = default;
    };

    struct Connection
    {
        bool connected = false;
        QString networkKind;
        bool metered = false;
    };

    OverviewReadings(const TrafficStore *traffic, const Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] static Cards cards(const Connection &connection,
                                     const OverviewDiagnostics &diagnostics, Date now,
                                     const QLocale &locale = QLocale());
    // "Offline" without a connection, else the health in a word ("Checking" before the first
    // check).
    [[nodiscard]] static QString connectionText(bool connected,
                                                std::optional<ConnectionHealth> level);
    // A speed test's date in the locale's abbreviated date and short time: "3 Dec 2025 14:05".
    [[nodiscard]] static QString testDateText(Date date, const QLocale &locale = QLocale());

    // The diagnostics store hands over what it knows each time it changes.
    void setDiagnostics(OverviewDiagnostics diagnostics);
    // What the cards read of the store: its health in a word and the latest check. The
    // stored history stays empty until the network journal keeps it.
    [[nodiscard]] static OverviewDiagnostics diagnosticsOf(const DiagnosticStore &store);
    void refresh();

    const Cards &current() const { return m_cards; }
    QString connectionValue() const { return m_cards.connectionValue; }
    QString connectionDetail() const { return m_cards.connectionDetail; }
    QString latencyValue() const { return m_cards.latencyValue; }
    QString latencyDetail() const { return m_cards.latencyDetail; }
    QString signalValue() const { return m_cards.signalValue; }
    QString signalDetail() const { return m_cards.signalDetail; }
    QString speedValue() const { return m_cards.speedValue; }
    QString speedDetail() const { return m_cards.speedDetail; }
    QString historyValue() const { return m_cards.historyValue; }
    QList<HealthCheck> checks() const { return m_cards.checks; }
    QList<double> latencies() const { return m_cards.latencies; }
    QList<double> signalLevels() const { return m_cards.signalLevels; }
    QList<double> speeds() const { return m_cards.speeds; }
    QList<TimelineEvent> recent() const { return m_cards.recent; }
    QDateTime since() const { return m_cards.since.toDateTime(); }
    QDateTime now() const { return m_cards.now.toDateTime(); }

Q_SIGNALS:
    void readingsChanged();

private:
    QPointer<const TrafficStore> m_traffic;
    const Clock &m_clock;
    OverviewDiagnostics m_diagnostics;
    Cards m_cards;
};

} // namespace zoradur
