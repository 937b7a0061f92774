#pragma once

#include "Models/Date.h"
#include "Models/Result.h"

#include <QByteArray>
#include <QString>

#include <limits>

namespace zoradur {

// The relay folder's file rules, shared by the app and the command-line tool. The folder must
// be a real folder of this user that nobody else may write, or another user could drop
// requests in it or swap files under it; within it only regular files of this user are read,
// never through a link, sized before they are read, and only regular files are removed.
namespace RelayFiles {

struct Read
{
    enum class Status {
        read,
        // Nothing is there.
        missing,
        // Something is there that is no regular file of this user, or one above the limit.
        refused,
        failed,
    };
    Status status = Status::missing;
    QByteArray bytes;

    bool ok() const { return status == Status::read; }
};

// Creates the folder and any missing parent, each made 0700 (an existing one keeps its mode),
// then checks it as `check` does.
[[nodiscard]] Result<void> prepareFolder(const QString &folder);
// Whether the folder is a real folder of this user that neither its group nor others may
// write.
[[nodiscard]] Result<void> check(const QString &folder);

// Reads a regular file of this user of at most `limit` bytes, without following a link and
// without blocking on a FIFO. The size is taken from the open file before any byte is read.
[[nodiscard]] Read read(const QString &path,
                        qint64 limit = std::numeric_limits<qint64>::max());

// Removes the path when it is a regular file (not a link); whether it did.
bool removeFile(const QString &path);
// Removes every regular file in the folder, whatever its name or age.
void clear(const QString &folder);
// Removes the regular files last modified more than `age` seconds before `now`.
void sweep(const QString &folder, double age, Date now);

} // namespace RelayFiles

} // namespace zoradur
