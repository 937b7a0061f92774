#pragma once

#include "Platform/HttpFetch.h"

#include <QList>
#include <QMap>

#include <functional>

namespace zoradur::test {

// Answers each URL as the test scripted it (a 404 for an unscripted one) and records every
// request (posts with their bodies too), so a test can read what was sent. A body over the
// request's cap is refused as the real fetch refuses it.
class FakeHttpFetch final : public HttpFetch
{
public:
    std::variant<HttpResponse, HttpFetchError> get(const HttpRequest &request) override
    {
        requests.append(request);
        std::variant<HttpResponse, HttpFetchError> answer =
            answers.value(request.url.toString(), HttpResponse{404, {}, {}});
        if (const auto *response = std::get_if<HttpResponse>(&answer);
            response && response->body.size() > request.maximumBytes)
            return HttpFetchError{HttpFetchError::Kind::tooLarge, {}};
        return answer;
    }

    std::variant<HttpResponse, HttpFetchError> post(const HttpRequest &request,
                                                    const QByteArray &body) override
    {
        posted.append({request, body});
        return get(request);
    }

    static HttpResponse ok(QByteArray body, QByteArray etag = {})
    {
        HttpResponse response{200, std::move(body), {}};
        if (!etag.isEmpty())
            response.headers.append(std::pair<QByteArray, QByteArray>("ETag", etag));
        return response;
    }

    // The last request's value of a header, empty when it was not sent.
    QByteArray lastHeader(QByteArrayView name) const
    {
        if (requests.isEmpty())
            return {};
        for (const auto &[key, value] : requests.last().headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }

    QMap<QString, std::variant<HttpResponse, HttpFetchError>> answers;
    QList<HttpRequest> requests;
    QList<std::pair<HttpRequest, QByteArray>> posted;
};

} // namespace zoradur::test
