#include "LinuxBootSession.h"

#include <QFile>

#include <time.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The file holds one UUID and a newline; anything much longer is not what we expect to read.
constexpr qint64 maximumBootIDFileSize = 4096;

} // namespace

std::optional<QString> LinuxBootSession::bootSessionID() const
{
    std::call_once(m_readOnce, [this] {
        QFile file(u"/proc/sys/kernel/random/boot_id"_s);
        if (!file.open(QIODevice::ReadOnly))
            return;
        m_bootSessionID = bootSessionIDFromBytes(file.read(maximumBootIDFileSize));
    });
    return m_bootSessionID;
}

std::optional<double> LinuxBootSession::uptimeSeconds() const
{
    timespec spec{};
    if (clock_gettime(CLOCK_MONOTONIC, &spec) != 0)
        return std::nullopt;
    return static_cast<double>(spec.tv_sec) + static_cast<double>(spec.tv_nsec) / 1e9;
}

std::optional<double> LinuxBootSession::bootTime() const
{
    // /proc files report a size of 0, so read until the end rather than by size.
    QFile file(u"/proc/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return bootTimeFromStat(file.readAll());
}

std::optional<double> LinuxBootSession::bootTimeFromStat(const QByteArray &contents)
{
    for (const QByteArray &line : contents.split('\n')) {
        if (!line.startsWith("btime "))
            continue;
        bool ok = false;
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        if (!ok || seconds <= 0)
            return std::nullopt;
        return static_cast<double>(seconds);
    }
    return std::nullopt;
}

std::optional<QString> LinuxBootSession::bootSessionIDFromBytes(const QByteArray &contents)
{
    const qsizetype zero = contents.indexOf('\0');
    const QByteArray text = (zero < 0 ? contents : contents.left(zero)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(text);
}

} // namespace zoradur
