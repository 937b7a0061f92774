#include "Ipc/IpcClient.h"
#include "Ipc/IpcServer.h"

#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using test::spinUntil;

QByteArray prefix(quint32 headerSize, quint32 payloadSize)
{
    QByteArray bytes(IpcFrame::prefixSize, Qt::Uninitialized);
    qToBigEndian(headerSize, bytes.data());
    qToBigEndian(payloadSize, bytes.data() + 4);
    return bytes;
}

// Answers with the request, and the caller's pid added to the header.
void echo(const IpcFrame &request, const PeerCredentials &peer, IpcResponder responder)
{
    QJsonObject header = request.header;
    header.insert(u"pid"_s, peer.pid);
    responder.reply(IpcFrame{header, request.payload});
}

const IpcFrame request{QJsonObject{{u"method"_s, u"pendingApprovals"_s}}, {}};

const QString notRunning = u"The service isn’t running."_s;
const QString timedOut = u"The service didn’t answer in time."_s;
const QString closedUnanswered = u"The service closed the connection without answering."_s;
const QString tooLarge = u"The service’s answer is too large."_s;
const QString notTheService = u"The service didn’t pass the identity check."_s;
const QString unprotected = u"The service’s socket isn’t in a protected folder."_s;

class IpcTransport : public ::testing::Test
{
protected:
    QString socketPath() const { return m_folder.file(u"service.sock"_s); }

    // Starts a server that counts the requests it hands on and the peers it refuses.
    void serve(PeerRequirement requirement, IpcServer::Handler handler = echo,
               IpcServerOptions options = {})
    {
        m_server = std::make_unique<IpcServer>(
            std::move(requirement),
            [this, handler](const IpcFrame &frame, const PeerCredentials &peer,
                            IpcResponder responder) {
                ++m_handled;
                handler(frame, peer, responder);
            },
            options);
        QObject::connect(m_server.get(), &IpcServer::peerRefused, [this] { ++m_refused; });
        ASSERT_TRUE(m_server->listen(socketPath(), SocketFolder::Access::Private));
    }

    Result<IpcFrame> call(const IpcFrame &frame,
                          PeerRequirement requirement = PeerRequirement::sameUser(),
                          IpcClientOptions options = {}) const
    {
        return callAt(socketPath(), frame, std::move(requirement), options);
    }

    static Result<IpcFrame> callAt(const QString &path, const IpcFrame &frame,
                                   PeerRequirement requirement, IpcClientOptions options = {})
    {
        std::optional<Result<IpcFrame>> outcome;
        QObject context;
        IpcClient(path, std::move(requirement), options)
            .call(frame, &context, [&](Result<IpcFrame> reply) { outcome.emplace(reply); });
        EXPECT_FALSE(outcome) << "the completion ran inside the call";
        spinUntil([&] { return outcome.has_value(); }, 10s);
        return outcome ? *outcome : Result<IpcFrame>(Error{u"the call never ended"_s});
    }

    // The same call run to its end on a thread of its own, blocking it, while this thread
    // serves.
    static Result<IpcFrame> callNowAt(const QString &path, const IpcFrame &frame,
                                      PeerRequirement requirement, IpcClientOptions options = {})
    {
        std::optional<Result<IpcFrame>> outcome;
        std::mutex lock;
        std::thread caller([&] {
            Result<IpcFrame> reply = IpcClient(path, requirement, options).callNow(frame);
            {
                const std::lock_guard guard(lock);
                outcome.emplace(std::move(reply));
            }
            // The serving loop sleeps until an event comes: one wakes it to see the outcome.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
        spinUntil(
            [&] {
                const std::lock_guard guard(lock);
                return outcome.has_value();
            },
            10s);
        caller.join();
        return *outcome;
    }

    // Connects a bare client, writes the bytes and tells whether the server then hung up.
    bool hangsUpAfter(const QByteArray &bytes) const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!spinUntil([&] { return socket.state() != QLocalSocket::ConnectingState; })
            || socket.state() != QLocalSocket::ConnectedState)
            return false;
        socket.write(bytes);
        return spinUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; });
    }

    test::TemporaryFolder m_folder;
    std::unique_ptr<IpcServer> m_server;
    int m_handled = 0;
    int m_refused = 0;
};

} // namespace

TEST_F(IpcTransport, CarriesRequestsAndRepliesWithAndWithoutPayload)
{
    bool answerLater = false;
    serve(PeerRequirement::sameUser(),
          [&](const IpcFrame &frame, const PeerCredentials &peer, IpcResponder responder) {
              if (!answerLater)
                  return echo(frame, peer, responder);
              QTimer::singleShot(0, m_server.get(), [=] { echo(frame, peer, responder); });
          });
    QByteArray large(1 << 20, '\0');
    for (qsizetype i = 0; i < large.size(); i += 997)
        large[i] = char(i);
    const struct
    {
        const char *name;
        IpcFrame request;
        bool later;
    } rows[] = {
        {"header alone", request, false},
        {"payload larger than the socket buffers",
         IpcFrame{QJsonObject{{u"method"_s, u"installProtection"_s}}, large}, false},
        {"answered later", IpcFrame{QJsonObject{{u"n"_s, 1}}, QByteArray("\0\1", 2)}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        answerLater = row.later;
        const Result<IpcFrame> reply = call(row.request);
        ASSERT_TRUE(reply) << reply.message().toStdString();
        QJsonObject expected = row.request.header;
        expected.insert(u"pid"_s, qint32(::getpid()));
        EXPECT_EQ(reply->header, expected);
        EXPECT_EQ(reply->payload, row.request.payload);
    }
}

TEST_F(IpcTransport, AnswersCallsSideBySide)
{
    std::optional<IpcResponder> first;
    serve(PeerRequirement::sameUser(),
          [&](const IpcFrame &frame, const PeerCredentials &peer, IpcResponder responder) {
              if (frame.header.value(u"hold"_s).toBool())
                  first = responder;
              else
                  echo(frame, peer, responder);
          });
    std::optional<Result<IpcFrame>> held;
    QObject context;
    IpcClient(socketPath(), PeerRequirement::sameUser())
        .call(IpcFrame{QJsonObject{{u"hold"_s, true}}, {}}, &context,
              [&](Result<IpcFrame> reply) { held.emplace(reply); });
    ASSERT_TRUE(spinUntil([&] { return first.has_value(); }));

    EXPECT_TRUE(call(request));
    EXPECT_FALSE(held);
    first->reply(IpcFrame{QJsonObject{{u"done"_s, true}}, {}});
    ASSERT_TRUE(spinUntil([&] { return held.has_value(); }));
    ASSERT_TRUE(*held);
    EXPECT_EQ((*held)->header.value(u"done"_s), true);
}

TEST_F(IpcTransport, ClosesCallsBeyondTheOpenLimitUnreadAndTakesNewOnesOnceOneEnds)
{
    std::optional<IpcResponder> first;
    IpcServerOptions options;
    options.maxConnections = 1;
    serve(
        PeerRequirement::sameUser(),
        [&](const IpcFrame &frame, const PeerCredentials &peer, IpcResponder responder) {
            if (frame.header.value(u"hold"_s).toBool())
                first = responder;
            else
                echo(frame, peer, responder);
        },
        options);
    std::optional<Result<IpcFrame>> held;
    QObject context;
    IpcClient(socketPath(), PeerRequirement::sameUser())
        .call(IpcFrame{QJsonObject{{u"hold"_s, true}}, {}}, &context,
              [&](Result<IpcFrame> reply) { held.emplace(reply); });
    ASSERT_TRUE(spinUntil([&] { return first.has_value(); }));

    const Result<IpcFrame> refused = call(request);
    ASSERT_FALSE(refused);
    EXPECT_EQ(m_handled, 1);

    first->reply(IpcFrame{QJsonObject{{u"done"_s, true}}, {}});
    ASSERT_TRUE(spinUntil([&] { return held.has_value(); }));
    EXPECT_TRUE(spinUntil([&] { return bool(call(request)); }));
}

TEST_F(IpcTransport, HangsUpOnAnOversizedOrMalformedRequestWithoutHandingItOn)
{
    IpcServerOptions options;
    options.requestLimits = IpcFrameLimits{256, 1024};
    options.readTimeout = 1min;
    serve(PeerRequirement::sameUser(), echo, options);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        // Only the prefix is sent: the server must decide without the bytes it announces.
        {"header over the limit", prefix(257, 0)},
        {"payload over the limit", prefix(2, 1025)},
        {"no header", prefix(0, 4)},
        {"header that is not JSON", prefix(3, 0) + "{a}"},
        {"header that is an array", prefix(2, 0) + "[]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(hangsUpAfter(row.bytes));
    }
    EXPECT_EQ(m_handled, 0);
}

TEST_F(IpcTransport, RefusesAnOversizedReplyOnItsPrefix)
{
    QLocalServer bare;
    ASSERT_TRUE(bare.listen(socketPath()));
    QObject::connect(&bare, &QLocalServer::newConnection, [&] {
        QLocalSocket *socket = bare.nextPendingConnection();
        // Announces a payload one byte over the client's limit and never sends it.
        socket->write(prefix(2, 2'000'001) + "{}");
    });
    IpcClientOptions options;
    options.replyLimits.payload = 2'000'000;
    options.readTimeout = 1min;
    options.callTimeout = 1min;
    const Result<IpcFrame> reply =
        callAt(socketPath(), request, PeerRequirement::sameUser(), options);
    EXPECT_EQ(reply.message(), tooLarge);
}

TEST_F(IpcTransport, ClientTimesOutOnAServerThatNeverAnswers)
{
    serve(PeerRequirement::sameUser(),
          [](const IpcFrame &, const PeerCredentials &, IpcResponder) {});
    IpcClientOptions options;
    options.readTimeout = 1min;
    options.callTimeout = 200ms;
    EXPECT_EQ(call(request, PeerRequirement::sameUser(), options).message(), timedOut);

    options.readTimeout = 200ms;
    options.callTimeout = 1min;
    EXPECT_EQ(call(request, PeerRequirement::sameUser(), options).message(), timedOut);
    EXPECT_EQ(m_handled, 2);
}

TEST_F(IpcTransport, ServerHangsUpOnAClientThatSendsNothing)
{
    IpcServerOptions options;
    options.readTimeout = 100ms;
    serve(PeerRequirement::sameUser(), echo, options);
    EXPECT_TRUE(hangsUpAfter({}));
    EXPECT_TRUE(hangsUpAfter(prefix(2, 0) + "{"));
    EXPECT_EQ(m_handled, 0);
    EXPECT_EQ(m_refused, 0);
}

TEST_F(IpcTransport, RefusesAPeerOfAnotherUserBeforeReadingIt)
{
    IpcServerOptions options;
    options.readTimeout = 1min;
    serve(PeerRequirement{quint32(::geteuid()) + 1, {}}, echo, options);

    EXPECT_EQ(call(request).message(), closedUnanswered);
    // A peer that sends nothing is refused all the same: the check needs none of its bytes.
    EXPECT_TRUE(hangsUpAfter({}));
    EXPECT_EQ(m_handled, 0);
    EXPECT_EQ(m_refused, 2);
}

TEST_F(IpcTransport, ServesOnlyTheExpectedProgram)
{
    const QString myExecutable = QFile::symLinkTarget(u"/proc/self/exe"_s);
    serve(PeerRequirement::installedProgram({myExecutable}));
    EXPECT_TRUE(call(request));

    serve(PeerRequirement::installedProgram({u"/usr/bin/zoradur-app"_s}));
    EXPECT_EQ(call(request).message(), closedUnanswered);
    EXPECT_EQ(m_handled, 1);
    EXPECT_EQ(m_refused, 1);
}

TEST_F(IpcTransport, ClientChecksTheServiceBeforeSendingAnything)
{
    serve(PeerRequirement::sameUser());
    const quint32 me = ::geteuid();
    const struct
    {
        const char *name;
        PeerRequirement requirement;
        QString error;
    } rows[] = {
        // The socket's folder belongs to this user, not to the one the client expects.
        {"service of another user", PeerRequirement{me + 1, {}}, unprotected},
        // The folder passes, the peer's program does not.
        {"another program", PeerRequirement{me, {u"/usr/bin/zoradur-filter"_s}}, notTheService},
        {"no user named", PeerRequirement::installedProgram({u"/x"_s}), notTheService},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(call(request, row.requirement).message(), row.error);
    }
    EXPECT_EQ(m_handled, 0);
}

TEST_F(IpcTransport, ClientOfARootServiceRefusesAServiceOfThisUser)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, this user's service is a root service";
    serve(PeerRequirement::sameUser());
    EXPECT_EQ(call(request, PeerRequirement::rootService()).message(), unprotected);
    EXPECT_EQ(m_handled, 0);
}

TEST_F(IpcTransport, ClientOfARootServiceRefusesAServiceOfAnotherUserInARootFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can listen as another user";
    // The kernel records the listener's credentials when it starts listening. Only this
    // thread takes the other user id (the raw system call, unlike glibc's, changes one
    // thread), and takes root back at once.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::syscall(SYS_setresuid, -1, 65534, -1), 0);
    const int listening = ::listen(listener, 4);
    ASSERT_EQ(::syscall(SYS_setresuid, -1, 0, -1), 0);
    ASSERT_EQ(listening, 0);

    EXPECT_EQ(call(request, PeerRequirement::rootService()).message(), notTheService);
    ::close(listener);
}

TEST_F(IpcTransport, ReportsAServiceThatIsNotRunning)
{
    EXPECT_EQ(call(request).message(), notRunning);
    EXPECT_EQ(callAt(m_folder.file(u"missing/service.sock"_s), request, PeerRequirement::sameUser())
                  .message(),
              notRunning);
}

TEST_F(IpcTransport, ReplacesTheSocketOfAServerThatIsGoneButNotOfOneThatRuns)
{
    {
        // A server that died leaves its socket file behind.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(socket);
    }
    EXPECT_EQ(call(request).message(), notRunning);
    serve(PeerRequirement::sameUser());
    EXPECT_TRUE(call(request));

    IpcServer second(PeerRequirement::sameUser(), echo);
    EXPECT_EQ(second.listen(socketPath(), SocketFolder::Access::Private).message(),
              u"Another copy of the service is already running."_s);
    EXPECT_TRUE(call(request));

    m_server->close();
    EXPECT_FALSE(QFile::exists(socketPath()));
    m_folder.write(u"service.sock"_s, "not a socket");
    EXPECT_EQ(second.listen(socketPath(), SocketFolder::Access::Private).message(),
              u"Another file is in the way of the service’s socket."_s);
}

TEST_F(IpcTransport, OpensASharedServiceToEveryUserAndAPrivateOneToItsOwn)
{
    const struct
    {
        const char *name;
        SocketFolder::Access access;
        mode_t mode;
    } rows[] = {
        {"private", SocketFolder::Access::Private, 0600},
        {"shared", SocketFolder::Access::Shared, 0666},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        IpcServer server(PeerRequirement::sameUser(), echo);
        ASSERT_TRUE(server.listen(socketPath(), row.access));
        struct stat status
        { };
        ASSERT_EQ(::lstat(QFile::encodeName(socketPath()).constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, row.mode);
    }
}

TEST_F(IpcTransport, BlockingCallMeetsTheSameChecksAndTimeOuts)
{
    QByteArray large(1 << 20, '\0');
    for (qsizetype i = 0; i < large.size(); i += 997)
        large[i] = char(i);
    const IpcFrame withPayload{QJsonObject{{u"method"_s, u"socketTraffic"_s}}, large};
    EXPECT_EQ(callNowAt(socketPath(), request, PeerRequirement::sameUser()).message(), notRunning);

    bool silent = false;
    serve(PeerRequirement::sameUser(),
          [&](const IpcFrame &frame, const PeerCredentials &peer, IpcResponder responder) {
              if (!silent)
                  echo(frame, peer, responder);
          });
    const Result<IpcFrame> reply = callNowAt(socketPath(), withPayload, PeerRequirement::sameUser());
    ASSERT_TRUE(reply) << reply.message().toStdString();
    EXPECT_EQ(reply->payload, large);
    EXPECT_EQ(reply->header.value(u"pid"_s), qint32(::getpid()));

    IpcClientOptions small;
    small.replyLimits.payload = quint32(large.size() - 1);
    EXPECT_EQ(callNowAt(socketPath(), withPayload, PeerRequirement::sameUser(), small).message(),
              tooLarge);
    EXPECT_EQ(
        callNowAt(socketPath(), request, PeerRequirement{quint32(::geteuid()) + 1, {}}).message(),
        unprotected);
    EXPECT_EQ(callNowAt(socketPath(), request, PeerRequirement::installedProgram({u"/x"_s}))
                  .message(),
              notTheService);

    silent = true;
    IpcClientOptions impatient;
    impatient.callTimeout = 200ms;
    EXPECT_EQ(callNowAt(socketPath(), request, PeerRequirement::sameUser(), impatient).message(),
              timedOut);
    EXPECT_EQ(m_handled, 3);
}
