#pragma once

#include "JsonCoding.h"
#include "Paths.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace zoradur {

// The outcome of reading a whole file. Only "no such file" counts as missing: any other
// failure (permissions, I/O) is an error, and a store that meets one must leave the file
// alone rather than start over and overwrite it.
struct FileRead
{
    enum class Status { read, missing, failed };

    Status status = Status::missing;
    QByteArray bytes;
    QString error; // user-facing, for failed

    bool ok() const { return status == Status::read; }
};

// File rules shared by every store: whether this process may move aside damaged files and
// overwrite newer ones, the count of refused preference saves, whole-file reads and atomic
// writes, and the JSON-lines append of the usage tail and the journal tails.
// One instance per process, owned by AppServices; its state is guarded by a lock because
// stores write from their own queues.
class LocalFiles
{
public:
    bool moves() const;
    void setMoves(bool moves);
    int refused() const;
    void noteRefusedSave();

    static FileRead read(const QString &path);
    // Replaces the file in one step (temporary file and rename) and makes it private.
    [[nodiscard]] static Result<void>
    writeAtomically(const QString &path, const QByteArray &bytes,
                    QFileDevice::Permissions permissions = Paths::filePermissions);

    // Appends one compact JSON line, starting on a fresh line when the file's last line was
    // cut short. A file that does not exist yet is created whole, atomically.
    template<typename T>
    [[nodiscard]] static Result<void> appendLine(const T &value, const QString &path)
    {
        const Result<QByteArray> bytes = json::encodeBytes(value);
        if (!bytes)
            return Result<void>::failure(bytes.message());
        return appendBytesLine(*bytes, path);
    }
    [[nodiscard]] static Result<void> appendBytesLine(const QByteArray &line, const QString &path);

private:
    mutable std::mutex m_mutex;
    bool m_moves = true;
    int m_refused = 0;
};

} // namespace zoradur
