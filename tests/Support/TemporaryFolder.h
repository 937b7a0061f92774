#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zoradur::test {

// A folder that exists for one test and is removed with everything in it afterwards.
class TemporaryFolder
{
public:
    TemporaryFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;
    bool exists(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// The bytes of a checked-in sample under tests/fixtures/.
QByteArray fixture(const QString &relativePath);
// Where a checked-in sample (a file or a folder of them) lies under tests/fixtures/.
QString fixturePath(const QString &relativePath);

} // namespace zoradur::test
