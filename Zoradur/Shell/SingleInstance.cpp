#include "SingleInstance.h"

#include "Ipc/IpcClient.h"
#include "Ipc/SocketFolder.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Forwarded arguments are paths and links; a few of them at most.
constexpr quint32 maximumHeader = 256 * 1024;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{ }

SingleInstance::~SingleInstance() = default;

bool SingleInstance::forward(const QStringList &arguments)
{
    if (!QFileInfo::exists(m_socketPath))
        return false;
    IpcClientOptions options;
    options.connectTimeout = std::chrono::milliseconds(1000);
    options.callTimeout = std::chrono::milliseconds(3000);
    const IpcClient client(m_socketPath, PeerRequirement::sameUser(), options);
    QEventLoop loop;
    bool delivered = false;
    client.call(IpcFrame{{{u"open"_s, QJsonArray::fromStringList(arguments)}}, {}}, &loop,
                [&](Result<IpcFrame> reply) {
                    delivered = reply.ok();
                    loop.quit();
                });
    loop.exec();
    return delivered;
}

Result<void> SingleInstance::listen()
{
    const QString folder = QFileInfo(m_socketPath).absolutePath();
    if (const Result<void> prepared = SocketFolder::prepare(folder, SocketFolder::Access::Private);
        !prepared)
        return prepared;
    IpcServerOptions options;
    options.requestLimits.header = maximumHeader;
    options.requestLimits.payload = 0;
    m_server = std::make_unique<IpcServer>(
        PeerRequirement::sameUser(),
        [this](const IpcFrame &request, const PeerCredentials &, IpcResponder responder) {
            QStringList arguments;
            const QJsonArray items = request.header.value(u"open"_s).toArray();
            for (const QJsonValue &item : items) {
                if (item.isString())
                    arguments.append(item.toString());
            }
            responder.reply(IpcFrame{{{u"ok"_s, true}}, {}});
            Q_EMIT received(arguments);
        },
        options, this);
    return m_server->listen(m_socketPath, SocketFolder::Access::Private);
}

} // namespace zoradur
