#include "ProtectionIndexHolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zoradur {

ProtectionIndexHolder::ProtectionIndexHolder(QString file)
    : m_file(std::move(file))
    , m_current(ProtectionIndex::open(m_file))
{ }

std::shared_ptr<const ProtectionIndex> ProtectionIndexHolder::index() const
{
    std::lock_guard lock(m_lock);
    return m_current;
}

QString ProtectionIndexHolder::digest() const
{
    // Worked out, the first time, outside the lock: flows must not wait on it.
    const std::shared_ptr<const ProtectionIndex> current = index();
    return current ? current->digest() : QString();
}

bool ProtectionIndexHolder::install(QByteArrayView data)
{
    std::lock_guard installing(m_installing);
    if (!ProtectionIndex::fromData(data))
        return false;
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return false;
    // A temporary file renamed over the old one: an index still mapped from the old file
    // keeps its bytes, and a crash leaves either file whole.
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(data.data(), data.size()) != data.size() || !out.commit())
        return false;
    std::shared_ptr<const ProtectionIndex> installed = ProtectionIndex::open(m_file);
    if (!installed)
        return false;
    std::shared_ptr<const ProtectionIndex> previous;
    {
        std::lock_guard lock(m_lock);
        previous = std::exchange(m_current, std::move(installed));
    }
    // The previous index, when this was its last user, is unmapped here, outside the lock.
    return true;
}

} // namespace zoradur
