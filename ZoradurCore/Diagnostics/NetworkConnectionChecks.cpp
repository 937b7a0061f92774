#include "NetworkConnectionChecks.h"

#include "Models/QueuedResult.h"
#include "Platform/HttpFetch.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zoradur {

namespace {

constexpr double directWait = 2;
// Enough of an answer to know one came.
constexpr qint64 answerLimit = 64 * 1024;

bool answers(HttpFetch &fetch, const QUrl &url, int timeoutMilliseconds)
{
    HttpRequest request;
    request.url = url;
    request.timeoutMilliseconds = timeoutMilliseconds;
    request.maximumBytes = answerLimit;
    const auto reply = fetch.get(request);
    const auto *response = std::get_if<HttpResponse>(&reply);
    return response && response->status >= 200 && response->status < 400;
}

} // namespace

NetworkConnectionChecks::NetworkConnectionChecks(HttpFetch &fetch, QUrl httpsTarget,
                                                 QList<QUrl> webEndpoints, QObject *parent)
    : QObject(parent)
    , m_fetch(fetch)
    , m_httpsTarget(std::move(httpsTarget))
    , m_webEndpoints(std::move(webEndpoints))
{ }

NetworkConnectionChecks::~NetworkConnectionChecks()
{
    m_web.drain();
    m_https.drain();
    m_direct.drain();
}

void NetworkConnectionChecks::webReachable(QObject *context, std::function<void(bool)> done)
{
    runQueued(
        m_web, this, context,
        [this] {
            for (const QUrl &endpoint : m_webEndpoints) {
                if (answers(m_fetch, endpoint, 4000))
                    return true;
            }
            return false;
        },
        std::move(done));
}

void NetworkConnectionChecks::httpsTimings(int count, double timeout, QObject *context,
                                           std::function<void(PingResult)> done)
{
    runQueued(
        m_https, this, context,
        [this, count, timeout] {
            PingResult result;
            result.host = m_httpsTarget.host();
            int failed = 0;
            for (int i = 0; i < count; ++i) {
                QElapsedTimer elapsed;
                elapsed.start();
                if (answers(m_fetch, m_httpsTarget, int(timeout * 1000)))
                    result.samples.append(elapsed.nsecsElapsed() / 1e6);
                else
                    ++failed;
            }
            result.lossPercent = count > 0 ? 100.0 * failed / count : 0;
            return result;
        },
        std::move(done));
}

void NetworkConnectionChecks::directTimings(const QString &interfaceName,
                                            const QStringList &targets, int rounds,
                                            QObject *context, std::function<void(PingResult)> done)
{
    runQueued(
        m_direct, this, context,
        [interfaceName, targets, rounds] {
            PingResult result;
            result.host = targets.value(0);
            int attempts = 0;
            int failed = 0;
            for (int round = 0; round < rounds; ++round) {
                for (const std::optional<double> &time :
                     connectTimes(interfaceName, targets, directWait)) {
                    ++attempts;
                    if (time)
                        result.samples.append(*time);
                    else
                        ++failed;
                }
            }
            result.lossPercent = attempts > 0 ? 100.0 * failed / attempts : 0;
            return result;
        },
        std::move(done));
}

void NetworkConnectionChecks::captivePortal(bool regional, double timeout, QObject *context,
                                            std::function<void(std::optional<bool>)> done)
{
    Q_UNUSED(regional);
    Q_UNUSED(timeout);
    QMetaObject::invokeMethod(
        context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
}

QList<std::optional<double>> NetworkConnectionChecks::connectTimes(const QString &interfaceName,
                                                                   const QStringList &addresses,
                                                                   double waitSeconds)
{
    struct Attempt
    {
        int socket = -1;
        QElapsedTimer started;
        std::optional<double> time;
        bool pending = false;
    };
    QList<Attempt> attempts(addresses.size());
    const QByteArray device = interfaceName.toUtf8();
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        sockaddr_storage address{};
        socklen_t length = 0;
        const QByteArray text = addresses[i].toLatin1();
        auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
        if (::inet_pton(AF_INET, text.constData(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(443);
            length = sizeof *v4;
        } else if (::inet_pton(AF_INET6, text.constData(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(443);
            length = sizeof *v6;
        } else {
            continue;
        }
        const int socket = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0)
            continue;
        attempts[i].socket = socket;
        // Around the tunnel: the connection leaves by the named interface whatever the routes say.
        if (!device.isEmpty()
            && ::setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, device.constData(),
                            socklen_t(device.size()))
                != 0)
            continue;
        attempts[i].started.start();
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), length) == 0)
            attempts[i].time = attempts[i].started.nsecsElapsed() / 1e6;
        else if (errno == EINPROGRESS)
            attempts[i].pending = true;
    }
    QElapsedTimer overall;
    overall.start();
    const qint64 limit = qint64(waitSeconds * 1000);
    for (;;) {
        QList<pollfd> waiting;
        QList<qsizetype> indices;
        for (qsizetype i = 0; i < attempts.size(); ++i) {
            if (attempts[i].pending) {
                waiting.append({attempts[i].socket, POLLOUT, 0});
                indices.append(i);
            }
        }
        const qint64 left = limit - overall.elapsed();
        if (waiting.isEmpty() || left <= 0)
            break;
        const int ready = ::poll(waiting.data(), nfds_t(waiting.size()), int(left));
        if (ready < 0 && errno != EINTR)
            break;
        for (qsizetype j = 0; j < waiting.size(); ++j) {
            if (waiting[j].revents == 0)
                continue;
            Attempt &attempt = attempts[indices[j]];
            attempt.pending = false;
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(attempt.socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                attempt.time = attempt.started.nsecsElapsed() / 1e6;
        }
    }
    QList<std::optional<double>> times;
    for (const Attempt &attempt : attempts) {
        if (attempt.socket >= 0)
            ::close(attempt.socket);
        times.append(attempt.time);
    }
    return times;
}

} // namespace zoradur
