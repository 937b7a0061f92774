#include "LidKeeper.h"

#include "LidPolicy.h"
#include "LidWire.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString LidKeeper::Reasons::batteryAt(qint64 percent)
{
    return u"battery at "_s + QString::number(percent) + u'%';
}

LidKeeper::LidKeeper(QString directory, System system)
    : m_system(std::move(system))
    , m_directory(std::move(directory))
{
    QFile file(QDir(m_directory).filePath(releasedName.toString()));
    // The file is the keeper's own and small; a larger one is not what it wrote.
    if (file.open(QIODevice::ReadOnly))
        m_released = LidWire::decodeRelease(file.read(64 * 1024)).toOptional();
}

LidHoldStatus LidKeeper::status() const
{
    return {m_lease, m_since, m_released};
}

void LidKeeper::recover(Date now)
{
    if (const std::optional<LidKeeperMarker> marker = readMarker())
        restore(*marker, Reasons::helperRestarted.toString(), now);
}

LidHoldStatus LidKeeper::hold(const LidLease &lease, Date now)
{
    if (!m_lease && markerExists()) {
        if (const std::optional<LidKeeperMarker> marker = readMarker())
            restore(*marker, Reasons::restoringBeforeHold.toString(), now);
        if (markerExists())
            return record(Reasons::unrestorable.toString(), now);
    }
    // A request from the app cancels the grace period.
    m_disconnected.reset();
    const Date start = m_since.value_or(now);
    const LidLease normalized = LidPolicy::normalized(lease, start);
    // The same conditions that end a hold refuse one, the app's departure aside.
    if (const std::optional<QString> reason = LidPolicy::releaseReason(
            normalized, start, m_system.power(), now, std::nullopt)) {
        return m_lease ? end(*reason, now) : record(*reason, now);
    }
    if (m_lease) {
        // A renewal keeps the first start and its marker, so no renewal carries a hold past
        // that start's 8 hours.
        m_lease = normalized;
        return enforce(now);
    }
    const std::optional<bool> previous = m_system.sleepDisabled();
    if (!previous)
        return record(Reasons::unreadable.toString(), now);
    if (!QDir().mkpath(m_directory))
        return record(Reasons::unsaved.toString(), now);
    const Result<QByteArray> marker = LidWire::encodeFile(LidKeeperMarker{*previous, now});
    if (!marker || !write(markerName, *marker))
        return record(Reasons::unsaved.toString(), now);
    if (!*previous && !m_system.setSleepDisabled(true)) {
        removeMarker();
        return record(Reasons::refused.toString(), now);
    }
    m_since = now;
    m_lease = normalized;
    return enforce(now);
}

LidHoldStatus LidKeeper::end(const QString &reason, Date now)
{
    m_lease.reset();
    m_since.reset();
    m_disconnected.reset();
    if (const std::optional<LidKeeperMarker> marker = readMarker())
        return restore(*marker, reason, now);
    return record(reason, now);
}

void LidKeeper::disconnect(Date now)
{
    if (m_lease)
        m_disconnected = now;
}

LidHoldStatus LidKeeper::check(Date now)
{
    if (m_lease && m_since) {
        if (const std::optional<QString> reason = LidPolicy::releaseReason(
                *m_lease, *m_since, m_system.power(), now, m_disconnected))
            return end(*reason, now);
        return enforce(now);
    }
    // A marker without a hold was left by a crash or by a restore that failed: try again. A
    // marker that does not decode stays where it is; new holds are refused while it does.
    if (const std::optional<LidKeeperMarker> marker = readMarker()) {
        return restore(*marker,
                       m_released ? m_released->reason : Reasons::restoring.toString(), now);
    }
    return status();
}

std::optional<LidKeeperMarker> LidKeeper::readMarker() const
{
    QFile file(QDir(m_directory).filePath(markerName.toString()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return LidWire::decodeMarker(file.read(64 * 1024)).toOptional();
}

bool LidKeeper::markerExists() const
{
    return QFile::exists(QDir(m_directory).filePath(markerName.toString()));
}

void LidKeeper::removeMarker() const
{
    QFile::remove(QDir(m_directory).filePath(markerName.toString()));
}

LidHoldStatus LidKeeper::restore(const LidKeeperMarker &marker, const QString &reason, Date now)
{
    // When the setting was on before the hold it stays on; putting it back is only forgetting
    // the marker. A failed restore keeps the marker for the next try.
    if (marker.previous || m_system.setSleepDisabled(false))
        removeMarker();
    return record(reason, now);
}

LidHoldStatus LidKeeper::record(const QString &reason, Date now)
{
    m_released = LidRelease{reason, now};
    QDir().mkpath(m_directory);
    if (const Result<QByteArray> bytes = LidWire::encodeFile(*m_released))
        write(releasedName, *bytes);
    return status();
}

LidHoldStatus LidKeeper::enforce(Date now)
{
    const std::optional<bool> current = m_system.sleepDisabled();
    if (!current)
        return end(Reasons::unreadable.toString(), now);
    if (*current)
        return status();
    // Something turned the setting off during the hold: turn it on again, but only when it was
    // this hold that turned it on.
    const std::optional<LidKeeperMarker> marker = readMarker();
    if (marker && !marker->previous && m_system.setSleepDisabled(true)
        && m_system.sleepDisabled() == true)
        return status();
    return end(Reasons::refused.toString(), now);
}

bool LidKeeper::write(QStringView name, const QByteArray &bytes) const
{
    QSaveFile file(QDir(m_directory).filePath(name.toString()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace zoradur
