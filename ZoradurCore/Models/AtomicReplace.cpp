#include "AtomicReplace.h"

#include "FileDescriptor.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Result<AtomicReplace> failed(const char *call, const QString &path, int error)
{
    return Result<AtomicReplace>::failure(u"%1 %2: %3"_s.arg(
        QString::fromLatin1(call), path, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

AtomicReplace::AtomicReplace(QString path, QByteArray temporary)
    : m_path(std::move(path))
    , m_temporary(std::move(temporary))
{ }

AtomicReplace::AtomicReplace(AtomicReplace &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_temporary(std::exchange(other.m_temporary, {}))
{ }

AtomicReplace::~AtomicReplace()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

Result<AtomicReplace> AtomicReplace::prepare(const QString &path, const QByteArray &bytes,
                                             mode_t mode)
{
    const QFileInfo file(path);
    QByteArray temporary = QFile::encodeName(file.absolutePath() + u"/."_s + file.fileName())
        + ".XXXXXX";
    const FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid())
        return failed("mkostemp", path, errno);
    // Owns the temporary file from here on, so every failure below removes it.
    AtomicReplace replace(path, temporary);
    if (::fchmod(fd.get(), mode) != 0)
        return failed("fchmod", path, errno);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd.get(), data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed("write", path, written < 0 ? errno : EIO);
        data += written;
        left -= written;
    }
    if (::fsync(fd.get()) != 0)
        return failed("fsync", path, errno);
    return replace;
}

Result<void> AtomicReplace::commit()
{
    if (m_temporary.isEmpty())
        return Result<void>::failure(u"Nothing to put in place of %1."_s.arg(m_path));
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        return Result<void>::failure(
            u"rename %1: %2"_s.arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
    }
    m_temporary.clear();
    return {};
}

} // namespace zoradur
