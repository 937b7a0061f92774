#pragma once

#include "Models/TrafficSnapshot.h"
#include "NettopCommand.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace zoradur {

class Clock;
class InterfaceKinds;
class ProxyRouting;
class SerialQueue;

// Keeps the per-process traffic table running as one long-lived child process, reads its
// output on the "co.orvel.zoradur.nettop" queue and hands every completed sample to a
// callback. A child that ends or cannot be started is started again after a delay that grows
// with consecutive failures. Every start and stop replaces the generation, and work of an
// older generation (a reading loop, a scheduled retry, a racing launch) does nothing.
class NettopMonitor : public QObject
{
    Q_OBJECT

public:
    // Both run on the monitor's queue, or on the thread that calls start().
    using SampleHandler = std::function<void(TrafficSnapshot sample)>;
    using ErrorHandler = std::function<void(const QString &message)>;

    static constexpr auto queueName = "co.orvel.zoradur.nettop";
    static constexpr const char *retryMessage = QT_TRANSLATE_NOOP("NettopMonitor",
                                                                  "Network monitoring stopped. "
                                                                  "Retrying…");

    // The proxy routing and interface kinds classify the socket rows; the clock times the
    // samples and the retries. All must outlive the monitor.
    NettopMonitor(NettopCommand command, const ProxyRouting &proxies, const InterfaceKinds &kinds,
                  const Clock &clock, QObject *parent = nullptr);
    ~NettopMonitor() override;

    // `interface` chooses the traffic the table counts: "external", "wifi" or "wired"; any
    // other text counts as "external".
    void start(const QString &interface, SampleHandler onSample, ErrorHandler onError);
    void stop();

    // A process row without an interface column: "<name>.<pid>,<bytes_in>,<bytes_out>[,...]".
    [[nodiscard]] static std::optional<ProcessTraffic> parseProcessLine(QStringView line);
    [[nodiscard]] static QString trafficKind(const QString &interface);
    // Seconds before the launch of the given attempt: 1, 2, 4, ... and at most 60.
    [[nodiscard]] static double retryDelay(int attempt);

    // Launches the retries that are due by the clock. The monitor's timer calls it; tests
    // call it after moving their clock.
    void launchDueRetries();
    // Seconds until the next scheduled retry by the clock, or none.
    std::optional<double> secondsUntilNextRetry() const;
    bool isRunning() const;
    // Returns once the work queued so far has finished, including launches it queues. Never
    // from the monitor's queue.
    void drainQueue();

private:
    struct Handlers
    {
        SampleHandler onSample;
        ErrorHandler onError;
    };
    // The child process as stop() may signal it: until the reading loop has seen it exit and
    // collected it, its pid cannot name another process.
    struct Task
    {
        pid_t pid = 0;
    };
    // The pipe ends the parent keeps for one run.
    struct Run
    {
        pid_t pid = 0;
        int output = -1;
        int input = -1;
        int errors = -1;
    };
    struct Retry
    {
        double due = 0;
        QUuid generation;
        QString interface;
        int attempt = 0;
        std::shared_ptr<const Handlers> handlers;
    };

    void launch(const QUuid &generation, const QString &interface, int attempt,
                const std::shared_ptr<const Handlers> &handlers);
    void consume(Run run, const QUuid &generation, const QString &interface, int attempt,
                 const std::shared_ptr<const Handlers> &handlers);
    // Reads what the tool wrote to its error stream so far, without waiting, and logs each
    // whole line not logged before. Runs on the queue.
    void logToolErrors(int errors, QByteArray &pending);
    void restart(bool delivered, const QUuid &generation, const QString &interface, int attempt,
                 const std::shared_ptr<const Handlers> &handlers);
    void scheduleRetry(const QUuid &generation, const QString &interface, int attempt,
                       const std::shared_ptr<const Handlers> &handlers);
    void armRetryTimer();
    bool isCurrent(const QUuid &generation) const;

    const NettopCommand m_command;
    const ProxyRouting &m_proxies;
    const InterfaceKinds &m_kinds;
    const Clock &m_clock;
    std::unique_ptr<SerialQueue> m_queue;
    mutable QMutex m_lock; // guards m_task, m_generation and m_retries
    std::optional<Task> m_task;
    QUuid m_generation;
    QList<Retry> m_retries;
    QTimer m_retryTimer;
    // The lines of the tool's error stream logged so far; touched on the queue only.
    static constexpr qsizetype maxToolErrors = 32;
    static constexpr qsizetype maxToolErrorLength = 1000;
    QSet<QString> m_toldErrors;
};

} // namespace zoradur
