#include "AgentEventSpool.h"

#include "Models/AtomicReplace.h"
#include "Models/FileDescriptor.h"
#include "Models/Paths.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentEventSpool {

namespace {

constexpr mode_t privateFile = S_IRUSR | S_IWUSR;

QString failure(const char *call, const QString &path, int error)
{
    return u"%1 %2: %3"_s.arg(QString::fromLatin1(call), path,
                              QString::fromLocal8Bit(std::strerror(error)));
}

// Opens the lock file and takes its exclusive lock, retrying when a signal interrupts the
// wait. The mode is set again after opening: a wider umask or an older file must not leave
// it readable by others.
Result<int> lock(const QString &spool)
{
    const QString path = lockPath(spool);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                          privateFile);
    if (fd < 0)
        return Result<int>::failure(failure("open", path, errno));
    ::fchmod(fd, privateFile);
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd);
        return Result<int>::failure(failure("flock", path, error));
    }
    return fd;
}

QByteArrayList nonEmptyLines(const QByteArray &bytes)
{
    QByteArrayList lines = bytes.split('\n');
    lines.removeIf([](const QByteArray &line) { return line.isEmpty(); });
    return lines;
}

// The last lines of an oversized file: the tail after its first line break, so that no cut
// line is taken for an event.
std::optional<QByteArray> readTail(const QString &spool)
{
    FileDescriptor fd(::open(QFile::encodeName(spool).constData(), O_RDONLY | O_CLOEXEC));
    struct stat status{};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const qint64 start = std::max<qint64>(0, status.st_size - drainedBytes);
    QByteArray bytes(status.st_size - start, Qt::Uninitialized);
    qsizetype read = 0;
    while (read < bytes.size()) {
        const ssize_t count =
            ::pread(fd.get(), bytes.data() + read, size_t(bytes.size() - read), start + read);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        read += count;
    }
    bytes.truncate(read);
    if (start > 0) {
        const qsizetype lineBreak = bytes.indexOf('\n');
        bytes = lineBreak < 0 ? QByteArray() : bytes.sliced(lineBreak + 1);
    }
    return bytes;
}

} // namespace

QString url(const Paths &paths)
{
    return paths.file(fileName);
}

QString lockPath(const QString &spool)
{
    return spool + u".lock"_s;
}

Result<void> append(const AgentEvent &event, const QString &spool)
{
    if (!event.isValid())
        return {};
    if (const Result<void> folder = Paths::createMissingFolders(QFileInfo(spool).absolutePath());
        !folder)
        return folder;
    const QByteArray line = event.encoded() + '\n';
    const Result<int> locked = lock(spool);
    if (!locked)
        return Result<void>::failure(locked.message());
    const FileDescriptor lockFile(*locked);

    off_t end = 0;
    {
        const FileDescriptor file(::open(QFile::encodeName(spool).constData(),
                                         O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, privateFile));
        if (!file.valid())
            return Result<void>::failure(failure("open", spool, errno));
        ::fchmod(file.get(), privateFile);
        // One write of the whole line: appends of other processes never land inside it.
        const ssize_t written = ::write(file.get(), line.constData(), size_t(line.size()));
        if (written > 0)
            end = ::lseek(file.get(), 0, SEEK_END);
        if (written != line.size())
            return Result<void>::failure(
                failure("write", spool, written < 0 ? errno : EIO));
    }
    if (end <= compactionBytes)
        return {};
    // A file that cannot be read now is left for the next append to cut.
    QFile file(spool);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArrayList lines = nonEmptyLines(file.readAll());
    file.close();
    QByteArray kept = lines.mid(std::max<qsizetype>(0, lines.size() - linesKeptByCompaction))
                          .join('\n');
    kept.append('\n');
    Result<AtomicReplace> replace = AtomicReplace::prepare(spool, kept, privateFile);
    if (!replace)
        return Result<void>::failure(replace.message());
    return replace->commit();
}

QList<AgentEvent> drain(const QString &spool, Date now)
{
    const QFileInfo file(spool);
    if (!file.exists() || file.size() == 0)
        return {};
    const Result<int> locked = lock(spool);
    if (!locked)
        return {};
    const FileDescriptor lockFile(*locked);
    const std::optional<QByteArray> bytes = readTail(spool);
    if (!bytes)
        return {};
    if (::unlink(QFile::encodeName(spool).constData()) != 0)
        return {};
    const QByteArrayList lines = nonEmptyLines(*bytes);
    QList<AgentEvent> events;
    for (const QByteArray &line : lines.mid(std::max<qsizetype>(0, lines.size() - linesTakenByDrain))) {
        const std::optional<AgentEvent> event = AgentEvent::decode(line);
        if (!event)
            continue;
        const double age = now.secondsSince(event->time);
        if (age <= oldestAge && age >= -furthestAhead)
            events.append(*event);
    }
    return events;
}

} // namespace zoradur::AgentEventSpool
