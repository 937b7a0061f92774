#include "IpcClient.h"

#include "IpcChannel.h"
#include "SocketFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
        // The folder is checked before connecting: only its owner can have put the socket
        // there. The peer check after connecting then tells that this owner still serves it.
        if (!m_requirement.uid) {
            qCWarning(ipcClientLog) << "a client requirement names no user";
            return later(error(notTheService));
        }
        const QString folderPath = QFileInfo(QFile::decodeName(m_path)).path();
        if (!QFileInfo::exists(folderPath))
            return later(error(notRunning));
        const Result<void> folder = SocketFolder::check(folderPath, *m_requirement.uid);
        if (!folder)
            return later(folder.error());
        if (m_path.isEmpty() || size_t(m_path.size()) >= sizeof m_address.sun_path)
            return later(error(cannotConnect));
        m_address.sun_family = AF_UNIX;
        std::memcpy(m_address.sun_path, m_path.constData(), size_t(m_path.size()));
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

} // namespace zoradur
