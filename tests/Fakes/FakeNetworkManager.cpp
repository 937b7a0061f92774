#include "FakeNetworkManager.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

namespace {

const QString managerPath = u"/org/freedesktop/NetworkManager"_s;
const QString serviceName = u"org.freedesktop.NetworkManager"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

} // namespace

FakeNetworkManager::FakeNetworkManager(Objects objects, QList<BusctlAnswers::Call> replies)
    : m_objects(std::move(objects))
    , m_replies(std::move(replies))
{
    // Connection settings are a dictionary of dictionaries.
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
}

bool FakeNetworkManager::handleMessage(const QDBusMessage &message,
                                       const QDBusConnection &connection)
{
    ++calls;
    if (answeredCalls-- <= 0)
        return true;
    const QVariantList arguments = message.arguments();
    if (message.interface() == propertiesInterface) {
        const auto object = m_objects.constFind(message.path());
        if (object == m_objects.cend()) {
            connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownObject"_s,
                                                     message.path()));
        } else if (message.member() == u"GetAll"_s) {
            connection.send(message.createReply(QVariant::fromValue(*object)));
        } else if (message.member() == u"Get"_s && arguments.size() == 2
                   && object->contains(arguments[1].toString())) {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(object->value(arguments[1].toString())))));
        } else {
            connection.send(message.createErrorReply(
                u"org.freedesktop.DBus.Error.UnknownProperty"_s, message.member()));
        }
        return true;
    }
    QStringList texts;
    for (const QVariant &argument : arguments)
        texts.append(argument.toString());
    const QVariantList reply =
        BusctlAnswers::reply(m_replies, message.path(), message.member(), texts);
    if (reply.isEmpty()) {
        connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownObject"_s,
                                                 message.path()));
    } else {
        connection.send(message.createReply(reply));
    }
    return true;
}

NetworkManagerService::NetworkManagerService()
{
    m_thread.start();
}

NetworkManagerService::~NetworkManagerService()
{
    m_thread.quit();
    m_thread.wait();
}

bool NetworkManagerService::serve(QDBusConnection connection, FakeNetworkManager::Objects objects,
                                  QList<BusctlAnswers::Call> replies, int answeredCalls)
{
    if (m_connection) {
        m_connection->unregisterService(serviceName);
        m_connection->unregisterObject(managerPath, QDBusConnection::UnregisterTree);
    }
    auto &service = m_services.emplace_back(
        std::make_unique<FakeNetworkManager>(std::move(objects), std::move(replies)));
    service->answeredCalls = answeredCalls;
    m_connection = std::move(connection);
    if (!m_connection->registerVirtualObject(managerPath, service.get(), QDBusConnection::SubPath))
        return false;
    // Registering gives the object children; they move with it.
    service->moveToThread(&m_thread);
    return m_connection->registerService(serviceName);
}

} // namespace zoradur::test
