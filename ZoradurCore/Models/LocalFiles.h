#pragma once

#include "JsonCoding.h"
#include "Paths.h"
#include "Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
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

// A store file that did not decode and was moved out of the way, so that its store could
// start afresh without destroying what the person had.
struct MovedAsideFile
{
    QString path; // where it was
    QString asidePath; // where it is now
    QString reason; // why it did not decode

    bool operator==(const MovedAsideFile &) const = default;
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
    // Reads the file a block at a time and hands each block on as it comes, so that a file of
    // any size is read through one buffer of blockSize; the result's bytes stay empty. A read
    // that fails midway has already handed on the blocks before the failure.
    static FileRead read(const QString &path, const std::function<void(QByteArrayView)> &block);
    static constexpr qsizetype blockSize = 256 * 1024;
    // Replaces the file in one step (temporary file and rename) and makes it private.
    [[nodiscard]] static Result<void>
    writeAtomically(const QString &path, const QByteArray &bytes,
                    QFileDevice::Permissions permissions = Paths::filePermissions);
    // The same with the bytes written by `write` as it makes them, so that they are never held
    // whole; it answers false when a write fell short, and the file is then left as it was.
    [[nodiscard]] static Result<void>
    writeAtomically(const QString &path, const std::function<bool(QIODevice &file)> &write,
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

    // Where a file that does not decode is kept: the same name with ".corrupt" added.
    static QString asidePath(const QString &path);
    // Moves a file that does not decode to its aside path, replacing an older copy there, logs
    // it with the reason and tells every listener. When it cannot be moved it stays where it
    // is and the failure says why: its store must then leave it alone, as with a file it
    // could not read.
    [[nodiscard]] static Result<MovedAsideFile> moveAside(const QString &path,
                                                          const QString &reason);

    // Hears of every file this process moves aside, while it lives. Stores load their files
    // on any thread and know nothing of who should be told, so the news goes through here:
    // AppServices keeps one that tells the person. `heard` runs on the thread that moved the
    // file, under a lock, so it should only hand the news on.
    class MovedAsideListener
    {
    public:
        explicit MovedAsideListener(std::function<void(const MovedAsideFile &)> heard);
        ~MovedAsideListener();
        MovedAsideListener(const MovedAsideListener &) = delete;
        MovedAsideListener &operator=(const MovedAsideListener &) = delete;

    private:
        friend class LocalFiles;
        std::function<void(const MovedAsideFile &)> m_heard;
    };

private:
    mutable std::mutex m_mutex;
    bool m_moves = true;
    int m_refused = 0;
};

} // namespace zoradur
