#include "HttpFetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zoradur {

std::optional<QString> HttpResponse::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return std::nullopt;
}

std::variant<HttpResponse, HttpFetchError> NetworkHttpFetch::get(const HttpRequest &request)
{
    return transfer(request, nullptr);
}

std::variant<HttpResponse, HttpFetchError> NetworkHttpFetch::post(const HttpRequest &request,
                                                                  const QByteArray &body)
{
    return transfer(request, &body);
}

std::variant<HttpResponse, HttpFetchError> NetworkHttpFetch::transfer(const HttpRequest &request,
                                                                      const QByteArray *upload)
{
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    manager.setCookieJar(nullptr);

    QNetworkRequest networkRequest(request.url);
    networkRequest.setTransferTimeout(request.timeoutMilliseconds);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    QNetworkReply *reply = upload ? manager.post(networkRequest, *upload) : manager.get(networkRequest);
    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    // The cap holds while reading: past it the transfer is cut, so a hostile server cannot
    // make us hold more than one byte over the limit.
    const auto take = [&] {
        if (tooLarge)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > request.maximumBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (!reply->isOpen())
            return;
        // Never ask for more than is there: a read allocates what it is asked for.
        body += reply->read(qMin(reply->bytesAvailable(), request.maximumBytes + 1 - body.size()));
        if (body.size() > request.maximumBytes) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, take);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    take();

    std::variant<HttpResponse, HttpFetchError> outcome;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (tooLarge) {
        outcome = HttpFetchError{HttpFetchError::Kind::tooLarge, {}};
    } else if (status.isValid()) {
        // A 4xx or 5xx answer is an answer: the caller judges its status.
        HttpResponse response{status.toInt(), std::move(body), {}};
        for (const QNetworkReply::RawHeaderPair &pair : reply->rawHeaderPairs())
            response.headers.append({pair.first, pair.second});
        outcome = std::move(response);
    } else if (reply->error() != QNetworkReply::NoError) {
        outcome = HttpFetchError{HttpFetchError::Kind::failed, reply->errorString()};
    } else {
        outcome = HttpResponse{0, std::move(body), {}};
    }
    delete reply;
    return outcome;
}

} // namespace zoradur
