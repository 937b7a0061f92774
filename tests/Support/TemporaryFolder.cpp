#include "TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zoradur::test {

TemporaryFolder::TemporaryFolder()
{
    EXPECT_TRUE(m_dir.isValid()) << "could not create a temporary folder";
}

void TemporaryFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(this->file(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(name);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray TemporaryFolder::read(const QString &name) const
{
    QFile file(this->file(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TemporaryFolder::exists(const QString &name) const
{
    return QFile::exists(file(name));
}

QString fixturePath(const QString &relativePath)
{
    return QStringLiteral(ZORADUR_FIXTURES) + u'/' + relativePath;
}

QByteArray fixture(const QString &relativePath)
{
    QFile file(fixturePath(relativePath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

} // namespace zoradur::test
