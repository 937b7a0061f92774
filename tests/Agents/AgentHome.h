#pragma once

#include "Support/TemporaryFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace zoradur::test {

// A home folder of its own for one test: HOME points at it while the test runs (messages
// write paths inside it with "~"), and files are written into it with their folders.
class AgentHome
{
public:
    AgentHome()
        : m_previous(qgetenv("HOME"))
    {
        QDir().mkpath(path());
        qputenv("HOME", QFile::encodeName(path()));
    }
    ~AgentHome() { qputenv("HOME", m_previous); }

    AgentHome(const AgentHome &) = delete;
    AgentHome &operator=(const AgentHome &) = delete;

    // The home folder; the temporary folder around it is `outside`.
    QString path() const { return m_folder.file(QStringLiteral("home")); }
    QString outside(const QString &relative) const { return m_folder.file(relative); }
    QString file(const QString &relative) const { return path() + u'/' + relative; }

    static void writeAt(const QString &absolute, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(absolute).absolutePath()));
        QFile file(absolute);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(absolute);
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void write(const QString &relative, const QByteArray &bytes) const
    {
        writeAt(file(relative), bytes);
    }
    static QByteArray readAt(const QString &absolute)
    {
        QFile file(absolute);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray read(const QString &relative) const { return readAt(file(relative)); }
    bool exists(const QString &relative) const { return QFileInfo::exists(file(relative)); }

    // An executable script at an absolute path.
    static void executableAt(const QString &absolute)
    {
        writeAt(absolute, "#!/bin/sh\n");
        QFile::setPermissions(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    TemporaryFolder m_folder;
    QByteArray m_previous;
};

} // namespace zoradur::test
