#include "UserDefaults.h"

#include "Paths.h"

#include <QFile>

namespace zoradur {

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_settings->fileName();
}

bool UserDefaults::contains(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->contains(key);
}

QVariant UserDefaults::value(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->value(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_settings->contains(key) && m_settings->value(key) == value)
            return;
        m_settings->setValue(key, value);
        m_settings->sync();
        QFile::setPermissions(m_settings->fileName(), Paths::filePermissions);
    }
    Q_EMIT changed(key);
}

void UserDefaults::remove(const QString &key)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_settings->contains(key))
            return;
        m_settings->remove(key);
        m_settings->sync();
    }
    Q_EMIT changed(key);
}

void UserDefaults::clear()
{
    QStringList keys;
    {
        std::lock_guard lock(m_mutex);
        keys = m_settings->allKeys();
        if (keys.isEmpty())
            return;
        m_settings->clear();
        m_settings->sync();
    }
    for (const QString &key : std::as_const(keys))
        Q_EMIT changed(key);
}

} // namespace zoradur
