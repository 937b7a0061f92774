#include "IdleCounters.h"

#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace zoradur::IdleCounters {

namespace {

std::mutex &tableLock()
{
    static std::mutex lock;
    return lock;
}

QMap<QString, qint64> &table()
{
    static QMap<QString, qint64> counts;
    return counts;
}

// The reporter lives as long as the process: it sleeps between lines and is never stopped.
void startReporter()
{
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            const QByteArray line = reportLine(takeAll());
            std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
            std::fflush(stderr);
        }
    }).detach();
}

} // namespace

void count(const QString &name, qint64 by)
{
    {
        const std::lock_guard guard(tableLock());
        table()[name] += by;
    }
    static const bool reporting = [] {
        const bool wanted = std::getenv("ZORADUR_IDLE_COUNTERS") != nullptr;
        if (wanted)
            startReporter();
        return wanted;
    }();
    Q_UNUSED(reporting);
}

QMap<QString, qint64> takeAll()
{
    const std::lock_guard guard(tableLock());
    QMap<QString, qint64> taken;
    taken.swap(table());
    return taken;
}

QByteArray reportLine(const QMap<QString, qint64> &counts)
{
    QByteArray line("idle-counters ");
    bool first = true;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!first)
            line += ' ';
        first = false;
        line += it.key().toUtf8() + '=' + QByteArray::number(it.value());
    }
    return line + '\n';
}

} // namespace zoradur::IdleCounters
