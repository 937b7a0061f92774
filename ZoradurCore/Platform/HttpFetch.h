#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

namespace zoradur {

// One HTTP request: where to, the extra headers, how long the transfer may stall and the
// largest body of the answer that will be read.
struct HttpRequest
{
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int timeoutMilliseconds = 60'000;
    qint64 maximumBytes = 0;
};

struct HttpResponse
{
    // 0 for a response that is not HTTP.
    int status = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    // The header's value, names compared without letter case.
    [[nodiscard]] std::optional<QString> header(QByteArrayView name) const;
};

struct HttpFetchError
{
    enum class Kind {
        tooLarge, // the body passed the request's maximum and reading stopped there
        failed, // no answer: network, TLS, time-out, refused redirect
    };
    Kind kind = Kind::failed;
    QString message;
};

// Fetches a URL, or posts a body to it, and blocks until the answer is in; callable from any
// thread, so the caller runs it off the main thread. Never follows a redirect from https to
// http, always verifies TLS, and never keeps more than maximumBytes + 1 bytes of an answer.
class HttpFetch
{
public:
    virtual ~HttpFetch() = default;
    [[nodiscard]] virtual std::variant<HttpResponse, HttpFetchError>
    get(const HttpRequest &request) = 0;
    // The headers carry the body's type.
    [[nodiscard]] virtual std::variant<HttpResponse, HttpFetchError>
    post(const HttpRequest &request, const QByteArray &body) = 0;
};

// The fetch over Qt's network access, with a fresh manager for each call on the caller's
// thread, so no call shares a connection or a cache with another thread.
class NetworkHttpFetch final : public HttpFetch
{
public:
    std::variant<HttpResponse, HttpFetchError> get(const HttpRequest &request) override;
    std::variant<HttpResponse, HttpFetchError> post(const HttpRequest &request,
                                                    const QByteArray &body) override;

private:
    static std::variant<HttpResponse, HttpFetchError>
    transfer(const HttpRequest &request, const QByteArray *upload);
};

} // namespace zoradur
