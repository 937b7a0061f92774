#include "Platform/HttpFetch.h"

#include "Models/SerialQueue.h"
#include "Support/QtPrinters.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// A loopback HTTP server on the test's own thread: the fetch's event loop serves it. It reads
// one request head and answers with whatever `answer` returns; an empty answer keeps the
// connection open without a word.
class LoopbackServer
{
public:
    explicit LoopbackServer(std::function<QByteArray(const QByteArray &)> answer)
        : m_answer(std::move(answer))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_head += socket->readAll();
                if (!m_head.contains("\r\n\r\n"))
                    return;
                const QByteArray reply = m_answer(m_head);
                if (reply.isEmpty())
                    return;
                socket->write(reply);
                socket->disconnectFromHost();
            });
        });
    }

    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/list.txt"_s.arg(m_server.serverPort())); }
    const QByteArray &head() const { return m_head; }

private:
    QTcpServer m_server;
    QByteArray m_head;
    std::function<QByteArray(const QByteArray &)> m_answer;
};

HttpRequest requestTo(const QUrl &url, qint64 maximumBytes = 1'000)
{
    return {url, {{"If-None-Match", "\"v1\""}}, 2'000, maximumBytes};
}

} // namespace

TEST(NetworkHttpFetch, SendsTheHeadersAndReturnsAnyHttpAnswer)
{
    for (const int status : {200, 304, 503}) {
        SCOPED_TRACE(status);
        LoopbackServer server([status](const QByteArray &) -> QByteArray {
            const QByteArray body = status == 304 ? QByteArray() : "a.example\n";
            return "HTTP/1.1 " + QByteArray::number(status)
                + " X\r\nETag: \"v2\"\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\nConnection: close\r\n\r\n" + body;
        });
        NetworkHttpFetch fetch;
        const auto answer = fetch.get(requestTo(server.url()));
        ASSERT_TRUE(std::holds_alternative<HttpResponse>(answer));
        const HttpResponse &response = std::get<HttpResponse>(answer);
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.header("etag"), u"\"v2\""_s);
        EXPECT_EQ(response.body, status == 304 ? QByteArray() : "a.example\n");
        EXPECT_TRUE(server.head().contains("If-None-Match: \"v1\"\r\n"));
    }
}

TEST(NetworkHttpFetch, StopsReadingPastTheCap)
{
    const QByteArray big(5'000, 'a');
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        LoopbackServer server([&](const QByteArray &) -> QByteArray {
            return "HTTP/1.1 200 OK\r\n" + (announced ? "Content-Length: 5000\r\n" : QByteArray())
                + "Connection: close\r\n\r\n" + big;
        });
        NetworkHttpFetch fetch;
        const auto answer = fetch.get(requestTo(server.url(), 4'999));
        ASSERT_TRUE(std::holds_alternative<HttpFetchError>(answer));
        EXPECT_EQ(std::get<HttpFetchError>(answer).kind, HttpFetchError::Kind::tooLarge);
    }
    LoopbackServer exact([&](const QByteArray &) -> QByteArray {
        return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big;
    });
    NetworkHttpFetch fetch;
    const auto answer = fetch.get(requestTo(exact.url(), 5'000));
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(answer));
    EXPECT_EQ(std::get<HttpResponse>(answer).body.size(), 5'000);
}

TEST(NetworkHttpFetch, GivesUpOnASilentServerAndAClosedPort)
{
    LoopbackServer silent([](const QByteArray &) { return QByteArray(); });
    HttpRequest request = requestTo(silent.url());
    request.timeoutMilliseconds = 200;
    NetworkHttpFetch fetch;
    QElapsedTimer timer;
    timer.start();
    const auto answer = fetch.get(request);
    ASSERT_TRUE(std::holds_alternative<HttpFetchError>(answer));
    EXPECT_EQ(std::get<HttpFetchError>(answer).kind, HttpFetchError::Kind::failed);
    EXPECT_LT(timer.elapsed(), 10'000);

    QUrl closed = silent.url();
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed.setPort(probe.serverPort());
    }
    const auto refused = fetch.get(requestTo(closed));
    ASSERT_TRUE(std::holds_alternative<HttpFetchError>(refused));
    EXPECT_FALSE(std::get<HttpFetchError>(refused).message.isEmpty());
}

TEST(NetworkHttpFetch, WorksFromAQueueWorker)
{
    LoopbackServer server([](const QByteArray &) -> QByteArray {
        return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    });
    std::optional<int> status;
    QEventLoop loop;
    SerialQueue queue(u"co.orvel.zoradur.test"_s);
    queue.async([&, url = server.url()] {
        NetworkHttpFetch fetch;
        const auto answer = fetch.get(requestTo(url));
        const int got = std::holds_alternative<HttpResponse>(answer)
            ? std::get<HttpResponse>(answer).status
            : -1;
        QMetaObject::invokeMethod(
            &loop,
            [&, got] {
                status = got;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    EXPECT_EQ(status, 200);
}
