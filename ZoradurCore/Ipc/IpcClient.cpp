#include "IpcClient.h"

#include "IpcChannel.h"
#include "IpcFrameReader.h"
#include "SocketFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QObject>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace zoradur {

Q_LOGGING_CATEGORY(ipcClientLog, "zoradur.ipc")

namespace {

const char *const notRunning = QT_TRANSLATE_NOOP("IpcClient", "The service isn’t running.");
const char *const connectTimedOut =
    QT_TRANSLATE_NOOP("IpcClient", "The connection to the service timed out.");
const char *const cannotConnect =
    QT_TRANSLATE_NOOP("IpcClient", "Couldn’t connect to the service.");
const char *const notTheService =
    QT_TRANSLATE_NOOP("IpcClient", "The service didn’t pass the identity check.");
const char *const answerTimedOut =
    QT_TRANSLATE_NOOP("IpcClient", "The service didn’t answer in time.");
const char *const closedUnanswered =
    QT_TRANSLATE_NOOP("IpcClient", "The service closed the connection without answering.");
const char *const answerTooLarge =
    QT_TRANSLATE_NOOP("IpcClient", "The service’s answer is too large.");
const char *const answerUnreadable =
    QT_TRANSLATE_NOOP("IpcClient", "The service’s answer couldn’t be read.");
const char *const requestTooLarge =
    QT_TRANSLATE_NOOP("IpcClient", "The request is too large to send.");
const char *const connectionFailed =
    QT_TRANSLATE_NOOP("IpcClient", "The connection to the service failed.");

Error error(const char *source)
{
    return Error{QCoreApplication::translate("IpcClient", source)};
}

Error errorOf(IpcChannel::Failure failure)
{
    switch (failure) {
    case IpcChannel::Failure::Closed:
        return error(closedUnanswered);
    case IpcChannel::Failure::TimedOut:
        return error(answerTimedOut);
    case IpcChannel::Failure::HeaderTooLarge:
    case IpcChannel::Failure::PayloadTooLarge:
        return error(answerTooLarge);
    case IpcChannel::Failure::Malformed:
        return error(answerUnreadable);
    case IpcChannel::Failure::SystemError:
        break;
    }
    return error(connectionFailed);
}

// A full listen queue makes a non-blocking connect to a Unix socket fail with EAGAIN and
// offers nothing to wait on, so the connect is tried again at this pace until its time-out.
constexpr auto connectRetry = 10ms;
// How much of a reply a blocking call takes from the socket at a time.
constexpr qsizetype readChunk = 64 * 1024;

std::chrono::milliseconds remainingOf(const QDeadlineTimer &deadline)
{
    return std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
}

// Whether the socket became ready for the events within the time.
bool awaitSocket(int socket, short events, std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    for (;;) {
        pollfd ready{socket, events, 0};
        const int count = ::poll(&ready, 1, int(remainingOf(deadline).count()));
        if (count > 0)
            return true;
        if (count == 0 || errno != EINTR)
            return false;
    }
}

// The service's address, once its folder has passed: the folder is checked before connecting,
// as only its owner can have put the socket there. The peer check after connecting then tells
// that this owner still serves it.
Result<sockaddr_un> serviceAddress(const QByteArray &path, const PeerRequirement &requirement)
{
    if (!requirement.uid) {
        qCWarning(ipcClientLog) << "a client requirement names no user";
        return error(notTheService);
    }
    const QString folderPath = QFileInfo(QFile::decodeName(path)).path();
    if (!QFileInfo::exists(folderPath))
        return error(notRunning);
    const Result<void> folder = SocketFolder::check(folderPath, *requirement.uid);
    if (!folder)
        return folder.error();
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return error(cannotConnect);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// One call in progress. It lives as a child of the caller's context and deletes itself once
// the completion has run.
class IpcCall : public QObject
{
public:
    IpcCall(const QString &socketPath, const PeerRequirement &requirement,
            const IpcClientOptions &options, QObject *context, IpcClient::Completion done)
        : QObject(context)
        , m_path(QFile::encodeName(socketPath))
        , m_requirement(requirement)
        , m_options(options)
        , m_connectDeadline(options.connectTimeout)
        , m_done(std::move(done))
    {
        m_callTimer.setSingleShot(true);
        connect(&m_callTimer, &QTimer::timeout, this, [this] { finish(error(answerTimedOut)); });
        m_retryTimer.setSingleShot(true);
        connect(&m_retryTimer, &QTimer::timeout, this, &IpcCall::tryConnect);
    }

    ~IpcCall() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    void start(const IpcFrame &request)
    {
        m_callTimer.start(m_options.callTimeout);
        const std::optional<QByteArray> bytes = request.encoded();
        if (!bytes)
            return later(error(requestTooLarge));
        m_request = *bytes;
        const Result<sockaddr_un> address = serviceAddress(m_path, m_requirement);
        if (!address)
            return later(address.error());
        m_address = *address;
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_socket < 0)
            return later(error(cannotConnect));
        QTimer::singleShot(0, this, &IpcCall::tryConnect);
    }

private:
    void tryConnect()
    {
        int result = 0;
        do {
            result = ::connect(m_socket, reinterpret_cast<const sockaddr *>(&m_address),
                               sizeof m_address);
        } while (result != 0 && errno == EINTR);
        if (result == 0)
            return connected();
        if (errno == EAGAIN) {
            if (m_connectDeadline.hasExpired())
                return finish(error(connectTimedOut));
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
                m_connectDeadline.remainingTimeAsDuration());
            m_retryTimer.start(std::min<std::chrono::milliseconds>(connectRetry, remaining));
            return;
        }
        finish(error(errno == ENOENT || errno == ECONNREFUSED ? notRunning : cannotConnect));
    }

    void connected()
    {
        const Result<PeerCredentials> peer = m_requirement.check(m_socket);
        if (!peer) {
            qCWarning(ipcClientLog) << "refused the service at" << m_path << ':' << peer.message();
            return finish(error(notTheService));
        }
        // The channel owns the socket from here on.
        auto *channel = new IpcChannel(m_socket, this);
        m_socket = -1;
        connect(channel, &IpcChannel::sent, this, [this, channel] {
            channel->receive(m_options.replyLimits, m_options.readTimeout);
        });
        connect(channel, &IpcChannel::received, this,
                [this](const IpcFrame &reply) { finish(reply); });
        connect(channel, &IpcChannel::failed, this,
                [this](IpcChannel::Failure failure) { finish(errorOf(failure)); });
        channel->send(std::move(m_request));
    }

    // Failures found while the call starts are reported from the event loop too, so `done`
    // never runs inside IpcClient::call.
    void later(Error failure)
    {
        QTimer::singleShot(0, this, [this, failure] { finish(failure); });
    }

    void finish(Result<IpcFrame> outcome)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_callTimer.stop();
        m_retryTimer.stop();
        for (QObject *child : children())
            child->disconnect(this);
        deleteLater();
        // The completion may delete the context and this call with it.
        const IpcClient::Completion done = std::move(m_done);
        done(std::move(outcome));
    }

    QByteArray m_path;
    PeerRequirement m_requirement;
    IpcClientOptions m_options;
    QDeadlineTimer m_connectDeadline;
    IpcClient::Completion m_done;
    QTimer m_callTimer;
    QTimer m_retryTimer;
    sockaddr_un m_address{};
    QByteArray m_request;
    int m_socket = -1;
    bool m_finished = false;
};

} // namespace

IpcClient::IpcClient(QString socketPath, PeerRequirement requirement, IpcClientOptions options)
    : m_socketPath(std::move(socketPath))
    , m_requirement(std::move(requirement))
    , m_options(options)
{ }

void IpcClient::call(const IpcFrame &request, QObject *context, Completion done) const
{
    auto *call = new IpcCall(m_socketPath, m_requirement, m_options, context, std::move(done));
    call->start(request);
}

Result<IpcFrame> IpcClient::callNow(const IpcFrame &request) const
{
    const QDeadlineTimer callDeadline(m_options.callTimeout);
    const std::optional<QByteArray> bytes = request.encoded();
    if (!bytes)
        return error(requestTooLarge);
    const Result<sockaddr_un> address = serviceAddress(QFile::encodeName(m_socketPath), m_requirement);
    if (!address)
        return address.error();
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return error(cannotConnect);
    const auto closeSocket = qScopeGuard([socket] { ::close(socket); });

    const QDeadlineTimer connectDeadline(
        std::min(m_options.connectTimeout, remainingOf(callDeadline)));
    for (;;) {
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return error(errno == ENOENT || errno == ECONNREFUSED ? notRunning : cannotConnect);
        if (connectDeadline.hasExpired())
            return error(connectTimedOut);
        ::poll(nullptr, 0, int(std::min(connectRetry, remainingOf(connectDeadline)).count()));
    }
    if (const Result<PeerCredentials> peer = m_requirement.check(socket); !peer) {
        qCWarning(ipcClientLog) << "refused the service at" << m_socketPath << ':'
                                << peer.message();
        return error(notTheService);
    }

    for (qsizetype written = 0; written < bytes->size();) {
        const ssize_t count = ::send(socket, bytes->constData() + written,
                                     size_t(bytes->size() - written), MSG_NOSIGNAL);
        if (count >= 0) {
            written += count;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return errorOf(errno == EPIPE || errno == ECONNRESET ? IpcChannel::Failure::Closed
                                                                 : IpcChannel::Failure::SystemError);
        if (!awaitSocket(socket, POLLOUT, remainingOf(callDeadline)))
            return error(answerTimedOut);
    }

    IpcFrameReader reader(m_options.replyLimits);
    std::vector<char> buffer(readChunk);
    while (reader.status() == IpcFrameReader::Status::NeedMore) {
        const auto wait = std::min(m_options.readTimeout, remainingOf(callDeadline));
        if (!awaitSocket(socket, POLLIN, wait))
            return error(answerTimedOut);
        const ssize_t count =
            ::recv(socket, buffer.data(), size_t(std::min(reader.wanted(), readChunk)), 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (count < 0 && errno != ECONNRESET)
            return errorOf(IpcChannel::Failure::SystemError);
        if (count <= 0)
            return errorOf(IpcChannel::Failure::Closed);
        reader.feed(QByteArrayView(buffer.data(), count));
    }
    if (reader.status() == IpcFrameReader::Status::Failed) {
        switch (*reader.failure()) {
        case IpcFrameReader::Failure::HeaderTooLarge:
        case IpcFrameReader::Failure::PayloadTooLarge:
        case IpcFrameReader::Failure::PayloadRefused:
            return error(answerTooLarge);
        case IpcFrameReader::Failure::EmptyHeader:
        case IpcFrameReader::Failure::MalformedHeader:
            return error(answerUnreadable);
        }
    }
    return reader.frame();
}

} // namespace zoradur
