#include "AgentEventCommand.h"

#include "Agents/AgentEventSpool.h"
#include "Models/FileDescriptor.h"
#include "Models/Paths.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Profiles/UserCharacters.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentEventCommand {

namespace {

constexpr qsizetype messageLimit = 200;

// The shells agents run hook commands through.
constexpr QStringView shells[] = {u"sh", u"bash", u"dash", u"zsh", u"fish", u"ksh"};

} // namespace

Result<Options> parse(const QStringList &words)
{
    Options options;
    bool stdinJson = false;
    for (qsizetype index = 0; index < words.size(); ++index) {
        const QString &word = words.at(index);
        if (word == u"--stdin-json") {
            stdinJson = true;
        } else if (word == u"--agent" && index + 1 < words.size()) {
            options.agent = words.at(++index);
        } else {
            return Result<Options>::failure(u"Unexpected argument '%1'."_s.arg(word));
        }
    }
    if (options.agent.isEmpty())
        return Result<Options>::failure(u"No --agent word was given."_s);
    if (!stdinJson)
        return Result<Options>::failure(u"Only --stdin-json payloads are read."_s);
    return options;
}

Result<QByteArray> readInput(int fd, qsizetype limit, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    QByteArray bytes;
    char buffer[1024];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return Result<QByteArray>::failure(u"The payload did not end in time."_s);
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Result<QByteArray>::failure(
                u"Reading the payload failed: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (ready == 0)
            continue;
        // One byte past the limit tells a payload that is too long from one that fits.
        const size_t wanted = size_t(std::min<qsizetype>(sizeof buffer, limit + 1 - bytes.size()));
        const ssize_t count = ::read(fd, buffer, wanted);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count < 0)
            return Result<QByteArray>::failure(
                u"Reading the payload failed: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (count == 0)
            return bytes;
        bytes.append(buffer, count);
        if (bytes.size() > limit)
            return Result<QByteArray>::failure(
                u"The payload is longer than %1 bytes."_s.arg(limit));
    }
}

Result<std::optional<AgentEvent>> event(const QByteArray &payload, const QString &agent,
                                        std::optional<qint32> pid, Date now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Result<std::optional<AgentEvent>>::failure(
            u"The payload is not a JSON object."_s);
    const AgentEvent::Hook hook(document.object());
    if (!hook.kind)
        return std::optional<AgentEvent>();
    std::optional<QString> message = hook.message;
    if (message)
        message = UserCharacters::prefix(*message, messageLimit);
    return std::optional<AgentEvent>(
        AgentEvent{*hook.kind, agent, hook.session, hook.cwd, message, pid, now});
}

std::optional<qint32> agentProcess()
{
    const LinuxProcessTable processes;
    const qint32 parent = qint32(::getppid());
    if (parent < 2)
        return std::nullopt;
    const std::optional<QString> name = processes.processName(parent);
    if (!name || std::ranges::find(shells, QStringView(*name)) == std::end(shells))
        return parent;
    const std::optional<ProcessRecord> shell = processes.record(parent);
    if (shell && shell->parentPid > 1)
        return shell->parentPid;
    return parent;
}

void log(const QString &dataFolder, Date now, const QString &text)
{
    if (!Paths::createMissingFolders(dataFolder))
        return;
    const QString path = dataFolder + u'/' + logFileName;
    if (QFileInfo(path).size() > logLimit) {
        const QString older = path + u".1"_s;
        QFile::remove(older);
        QFile::rename(path, older);
    }
    const FileDescriptor file(::open(QFile::encodeName(path).constData(),
                                     O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.valid())
        return;
    ::fchmod(file.get(), S_IRUSR | S_IWUSR);
    const QByteArray line = now.toIso8601().toUtf8() + ' ' + text.simplified().toUtf8() + '\n';
    [[maybe_unused]] const ssize_t written = ::write(file.get(), line.constData(), size_t(line.size()));
}

void run(const QStringList &words, int input, const QString &dataFolder, Date now)
{
    const Result<Options> options = parse(words);
    if (!options)
        return log(dataFolder, now, options.message());
    const Result<QByteArray> payload = readInput(input, maximumInput, inputTimeout);
    if (!payload)
        return log(dataFolder, now, options->agent + u": "_s + payload.message());
    const Result<std::optional<AgentEvent>> found =
        event(*payload, options->agent, agentProcess(), now);
    if (!found)
        return log(dataFolder, now, options->agent + u": "_s + found.message());
    if (!*found)
        return;
    if (!(*found)->isValid())
        return log(dataFolder, now,
                   options->agent + u": the event is not valid (an agent word, session or "
                                    u"folder that is empty or too long)."_s);
    if (const Result<void> appended =
            AgentEventSpool::append(**found, AgentEventSpool::url(Paths(dataFolder)));
        !appended)
        log(dataFolder, now, options->agent + u": "_s + appended.message());
}

} // namespace zoradur::AgentEventCommand
