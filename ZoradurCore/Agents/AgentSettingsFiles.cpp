// Reading and writing the agents' settings files.

#include "AgentConnectError.h"
#include "AgentConnector.h"
#include "Models/AtomicReplace.h"
#include "Models/FileDescriptor.h"
#include "Models/Paths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentConnector {

namespace {

// Far beyond any settings file; a larger one is not read into memory.
constexpr qint64 readLimit = 16 * 1024 * 1024;
constexpr mode_t newFileMode = S_IRUSR | S_IWUSR;

// The file a settings path stands for: a link is written through to its target and stays a
// link. A chain of links is followed as far as the kernel would.
QString resolvedTarget(QString path)
{
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo item(path);
        if (!item.isSymLink())
            return path;
        path = item.symLinkTarget();
    }
    return path;
}

// Opened without blocking (a named pipe would wait for a writer) and read only when it is a
// regular file of a sane size.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status{};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > readLimit)
        return std::nullopt;
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return bytes;
        bytes.append(buffer, count);
        if (bytes.size() > readLimit)
            return std::nullopt;
    }
}

// The printed value with the target's trailing-newline habit: a file that exists and does not
// end in a line feed is written without one.
QByteArray printed(const OrderedJSON &value, const QString &target)
{
    QByteArray bytes = value.serialized();
    QFile existing(target);
    if (existing.size() > 0 && existing.open(QIODevice::ReadOnly)) {
        existing.seek(existing.size() - 1);
        if (existing.read(1) != "\n")
            bytes.chop(1);
    }
    return bytes;
}

mode_t keptMode(const QString &target)
{
    struct stat status{};
    if (::stat(QFile::encodeName(target).constData(), &status) != 0)
        return newFileMode;
    return status.st_mode & 07777;
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    const std::optional<QByteArray> bytes = readRegularFile(path);
    return {true,
            quint64(status.st_dev),
            quint64(status.st_ino),
            qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            bytes ? QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256) : QByteArray()};
}

Result<std::optional<OrderedJSON>> readSettings(const QString &path)
{
    using Read = Result<std::optional<OrderedJSON>>;
    if (!AgentSkillBundle::itemExists(path))
        return std::optional<OrderedJSON>();
    const std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes)
        return Read(AgentConnectError::couldNotRead(path));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return Read(AgentConnectError::couldNotRead(path));
    if (text.trimmed().isEmpty())
        return std::optional<OrderedJSON>();
    std::variant<OrderedJSON, OrderedJSON::ParseError> parsed = OrderedJSON::parse(*bytes);
    if (!std::holds_alternative<OrderedJSON>(parsed))
        return Read(AgentConnectError::invalidJSON(path));
    return std::optional<OrderedJSON>(std::get<OrderedJSON>(std::move(parsed)));
}

Result<std::optional<SettingsEdit>> prepare(const QString &path, const SettingsChange &change,
                                            bool createsFile)
{
    using Prepared = Result<std::optional<SettingsEdit>>;
    const FileStamp stamp = FileStamp::of(path);
    const Result<std::optional<OrderedJSON>> current = readSettings(path);
    if (!current)
        return Prepared(current.error());
    if (!*current && !createsFile)
        return std::optional<SettingsEdit>();
    const Result<OrderedJSON> changed = change(*current);
    if (!changed)
        return Prepared(changed.error());
    if (*current && **current == *changed)
        return std::optional<SettingsEdit>();
    return std::optional<SettingsEdit>(
        SettingsEdit{path, change, stamp, *changed, createsFile});
}

Result<void> commit(const SettingsEdit &edit, const std::function<void()> &beforeReplace)
{
    const Error failed = AgentConnectError::couldNotWrite(edit.path);
    if (!Paths::createMissingFolders(QFileInfo(edit.path).absolutePath()))
        return failed;
    const QString target = resolvedTarget(edit.path);
    if (!Paths::createMissingFolders(QFileInfo(target).absolutePath()))
        return failed;
    OrderedJSON value = edit.value;
    FileStamp read = edit.read;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Result<AtomicReplace> replace =
            AtomicReplace::prepare(target, printed(value, target), keptMode(target));
        if (!replace)
            return failed;
        if (attempt == 0 && beforeReplace)
            beforeReplace();
        if (FileStamp::of(edit.path) == read)
            return replace->commit() ? Result<void>() : Result<void>(failed);
        if (attempt == 1 || !edit.change)
            return failed;
        // The file changed after it was read: the edit is made again on what it holds now,
        // so the agent's own change is kept.
        read = FileStamp::of(edit.path);
        const Result<std::optional<OrderedJSON>> current = readSettings(edit.path);
        if (!current)
            return current.error();
        if (!*current && !edit.createsFile)
            return {};
        const Result<OrderedJSON> changed = edit.change(*current);
        if (!changed)
            return changed.error();
        if (*current && **current == *changed)
            return {};
        value = *changed;
    }
    return failed;
}

Result<void> writeSettings(const OrderedJSON &value, const QString &path)
{
    return commit({path, {}, FileStamp::of(path), value, true});
}

} // namespace zoradur::AgentConnector
