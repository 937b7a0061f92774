#include "LocalFiles.h"

#include "FileDescriptor.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

Q_LOGGING_CATEGORY(lcFiles, "zoradur.files")

namespace {

// The listeners of moved-aside files; there is one set per process, as there is one folder.
std::mutex listenersMutex;
std::vector<LocalFiles::MovedAsideListener *> listeners;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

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

LocalFiles::MovedAsideListener::MovedAsideListener(
    std::function<void(const MovedAsideFile &)> heard)
    : m_heard(std::move(heard))
{
    std::lock_guard lock(listenersMutex);
    listeners.push_back(this);
}

LocalFiles::MovedAsideListener::~MovedAsideListener()
{
    std::lock_guard lock(listenersMutex);
    std::erase(listeners, this);
}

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
    QByteArray bytes;
    FileRead read = LocalFiles::read(path, [&bytes](QByteArrayView block) { bytes.append(block); });
    if (read.ok())
        read.bytes = std::move(bytes);
    return read;
}

FileRead LocalFiles::read(const QString &path, const std::function<void(QByteArrayView)> &block)
{
    const QByteArray native = QFile::encodeName(path);
    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return {FileRead::Status::missing, {}, {}};
        return {FileRead::Status::failed, {},
                u"Could not read %1: %2."_s.arg(path, systemError(errno))};
    }
    std::vector<char> buffer(blockSize);
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return {FileRead::Status::failed, {},
                    u"Could not read %1: %2."_s.arg(path, systemError(errno))};
        }
        if (count == 0)
            break;
        block(QByteArrayView(buffer.data(), count));
    }
    return {FileRead::Status::read, {}, {}};
}

Result<void> LocalFiles::writeAtomically(const QString &path, const QByteArray &bytes,
                                         QFileDevice::Permissions permissions)
{
    return writeAtomically(
        path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); },
        permissions);
}

Result<void> LocalFiles::writeAtomically(const QString &path,
                                         const std::function<bool(QIODevice &file)> &write,
                                         QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result<void>::failure(file.errorString());
    if (!write(file)) {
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

QString LocalFiles::asidePath(const QString &path)
{
    return path + u".corrupt"_s;
}

Result<MovedAsideFile> LocalFiles::moveAside(const QString &path, const QString &reason)
{
    const MovedAsideFile moved{path, asidePath(path), reason};
    // rename(2) replaces an older copy in the same step, so there is never a moment with
    // neither; it fails when something other than a file holds the aside name.
    if (::rename(QFile::encodeName(path).constData(),
                 QFile::encodeName(moved.asidePath).constData())
        != 0) {
        const QString error = u"%1 does not decode and could not be moved aside to %2: %3."_s.arg(
            path, moved.asidePath, systemError(errno));
        qCWarning(lcFiles).noquote() << error << "It is left in place and not written over."
                                     << "Why it does not decode:" << reason;
        return Result<MovedAsideFile>::failure(error);
    }
    qCWarning(lcFiles).noquote() << "Moved" << path << "aside to" << moved.asidePath
                                 << "and started it afresh, as it does not decode:" << reason;
    std::lock_guard lock(listenersMutex);
    for (const MovedAsideListener *listener : listeners)
        listener->m_heard(moved);
    return moved;
}

} // namespace zoradur
