#include "SocketCounterClient.h"

#include "Ipc/FilterEventProtocol.h"
#include "Ipc/FilterSigning.h"
#include "Ipc/SocketFolder.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <chrono>

namespace zoradur {

namespace P = FilterEventProtocol;

namespace {

IpcClientOptions options()
{
    using namespace std::chrono_literals;
    IpcClientOptions options;
    // Every socket counted, and as many gone, with the preamble.
    options.replyLimits.payload =
        quint32(P::socketTrafficRecordLimit * (SocketTraffic::recordSize + 8) + 32);
    options.connectTimeout = 1s;
    options.readTimeout = 2s;
    options.callTimeout = 2s;
    return options;
}

QString text(const char *source)
{
    return QCoreApplication::translate("SocketCounterClient", source);
}

const char *const notCounting =
    QT_TRANSLATE_NOOP("SocketCounterClient", "The filter doesn’t count sockets’ bytes.");
const char *const unreadable =
    QT_TRANSLATE_NOOP("SocketCounterClient", "The filter’s byte counts couldn’t be read.");

} // namespace

SocketCounterClient::SocketCounterClient(const QString &runtimeFolder)
    : m_client(SocketFolder::socketPath(runtimeFolder,
                                        QString::fromUtf16(FilterSigning::filterIdentifier)),
               PeerRequirement::rootService(), options())
{ }

Result<SocketTrafficChanges> SocketCounterClient::read(SocketTrafficMark since)
{
    const IpcFrame request{
        QJsonObject{{QString::fromUtf16(P::method), QString::fromUtf16(P::socketTraffic)},
                    {QString::fromUtf16(P::run), qint64(since.run)},
                    {QString::fromUtf16(P::look), qint64(since.look)}},
        {}};
    const Result<IpcFrame> reply = m_client.callNow(request);
    if (!reply)
        return reply.error();
    if (reply->header.value(QString::fromUtf16(P::value)) != true) {
        const QString error = reply->header.value(QString::fromUtf16(P::error)).toString();
        return Error{error.isEmpty() ? text(notCounting) : error};
    }
    std::optional<SocketTrafficChanges> changes = SocketTrafficChanges::decode(reply->payload);
    if (!changes)
        return Error{text(unreadable)};
    return std::move(*changes);
}

} // namespace zoradur
