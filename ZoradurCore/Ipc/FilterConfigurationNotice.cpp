#include "FilterConfigurationNotice.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace zoradur::FilterConfigurationNotice {

namespace {

// A notice is one short line: the process id, a space and the change's own identifier.
constexpr qint64 longestNotice = 128;

QString pathIn(const QString &folder)
{
    return QDir(folder).filePath(QString::fromUtf16(fileName));
}

} // namespace

Result<void> post(const QString &folder, qint64 changedBy)
{
    QSaveFile file(pathIn(folder));
    if (!file.open(QIODevice::WriteOnly))
        return Error{file.errorString()};
    // The filter's service runs with a closed umask; the apps of every user read this.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    file.write(QByteArray::number(changedBy) + ' '
               + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '\n');
    if (!file.commit())
        return Error{file.errorString()};
    return {};
}

std::optional<Notice> read(const QString &folder)
{
    QFile file(pathIn(folder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.read(longestNotice + 1));
}

std::optional<Notice> parse(const QByteArray &text)
{
    const qsizetype space = text.indexOf(' ');
    if (text.size() > longestNotice || space <= 0 || !text.endsWith('\n'))
        return std::nullopt;
    bool isNumber = false;
    const qint64 changedBy = text.first(space).toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return Notice{changedBy, text};
}

} // namespace zoradur::FilterConfigurationNotice
