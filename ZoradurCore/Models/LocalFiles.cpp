#include "LocalFiles.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

bool LocalFiles::moves() const
{
    std::lock_guard lock(m_mutex);
    return m_moves;
}

void LocalFiles::setMoves(bool moves)
{
    std::lock_guard lock(m_mutex);
    m_moves = moves;
}

int LocalFiles::refused() const
{
    std::lock_guard lock(m_mutex);
    return m_refused;
}

void LocalFiles::noteRefusedSave()
{
    std::lock_guard lock(m_mutex);
    ++m_refused;
}

FileRead LocalFiles::read(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return {FileRead::Status::missing, {}, {}};
        return {FileRead::Status::failed, {},
                u"Could not read %1: %2."_s.arg(path, systemError(errno))};
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return {FileRead::Status::failed, {},
                    u"Could not read %1: %2."_s.arg(path, systemError(errno))};
        }
        if (count == 0)
            break;
        bytes.append(buffer, count);
    }
    return {FileRead::Status::read, bytes, {}};
}

Result<void> LocalFiles::writeAtomically(const QString &path, const QByteArray &bytes,
                                         QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result<void>::failure(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return Result<void>::failure(error);
    }
    if (!file.commit())
        return Result<void>::failure(file.errorString());
    // The folder is already private; this closes the gap for files created under a wider
    // umask.
    QFile::setPermissions(path, permissions);
    return {};
}

Result<void> LocalFiles::appendBytesLine(const QByteArray &encoded, const QString &path)
{
    QByteArray line = encoded;
    line.append('\n');
    const QByteArray native = QFile::encodeName(path);
    FileDescriptor fd(::open(native.constData(), O_RDWR | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return writeAtomically(path, line);
        return Result<void>::failure(u"Could not open %1: %2."_s.arg(path, systemError(errno)));
    }
    const off_t end = ::lseek(fd.get(), 0, SEEK_END);
    if (end < 0)
        return Result<void>::failure(u"Could not seek in %1: %2."_s.arg(path, systemError(errno)));
    if (end > 0) {
        char last = 0;
        const ssize_t count = ::pread(fd.get(), &last, 1, end - 1);
        if (count < 0)
            return Result<void>::failure(
                    u"Could not read %1: %2."_s.arg(path, systemError(errno)));
        if (count == 0 || last != '\n')
            line.prepend('\n');
    }
    if (::lseek(fd.get(), 0, SEEK_END) < 0 || !writeAll(fd.get(), line.constData(), line.size()))
        return Result<void>::failure(
                u"Could not write to %1: %2."_s.arg(path, systemError(errno)));
    return {};
}

} // namespace zoradur
