#pragma once

#include "BusctlAnswers.h"
#include "PrivateBus.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace zoradur::test {

// Property values as NetworkManager gives them: an object path, and a list of them.
inline QVariant path(const QString &text)
{
    return QVariant::fromValue(QDBusObjectPath(text));
}

inline QVariant paths(const QStringList &list)
{
    QList<QDBusObjectPath> objectPaths;
    for (const QString &text : list)
        objectPaths.append(QDBusObjectPath(text));
    return QVariant::fromValue(objectPaths);
}

// The active connections that the manager object of a table lists.
inline QList<QDBusObjectPath> activeConnections(const QHash<QString, QVariantMap> &objects)
{
    return objects.value(QStringLiteral("/org/freedesktop/NetworkManager"))
        .value(QStringLiteral("ActiveConnections"))
        .value<QList<QDBusObjectPath>>();
}

// NetworkManager on a private bus, answering property calls from a table of objects (their
// properties by object path) and other calls from recorded replies; a call with no recorded
// reply gets the error of an object that is not there. It runs on a thread of its own, since
// the readers block the calling thread while they wait.
class FakeNetworkManager final : public QDBusVirtualObject
{
public:
    using Objects = QHash<QString, QVariantMap>;

    explicit FakeNetworkManager(Objects objects, QList<BusctlAnswers::Call> replies = {})
        : m_objects(std::move(objects))
        , m_replies(std::move(replies))
    {
        // Connection settings are a dictionary of dictionaries.
        qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    }

    // Calls past this many go unanswered, as with a peer that has stopped.
    int answeredCalls = 1000;
    std::atomic<int> calls = 0;

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        ++calls;
        if (answeredCalls-- <= 0)
            return true;
        const QVariantList arguments = message.arguments();
        if (message.interface() != QStringLiteral("org.freedesktop.DBus.Properties")) {
            QStringList texts;
            for (const QVariant &argument : arguments)
                texts.append(argument.toString());
            const QVariantList reply =
                BusctlAnswers::reply(m_replies, message.path(), message.member(), texts);
            connection.send(reply.isEmpty()
                                ? message.createErrorReply(
                                    QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                    message.path())
                                : message.createReply(reply));
            return true;
        }
        const auto object = m_objects.constFind(message.path());
        if (object == m_objects.cend()) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), message.path()));
        } else if (message.member() == QStringLiteral("GetAll")) {
            connection.send(message.createReply(QVariant::fromValue(*object)));
        } else if (message.member() == QStringLiteral("Get") && arguments.size() == 2
                   && object->contains(arguments[1].toString())) {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(object->value(arguments[1].toString())))));
        } else {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), message.member()));
        }
        return true;
    }

private:
    Objects m_objects;
    QList<BusctlAnswers::Call> m_replies;
};

// A private bus where a test can put a NetworkManager of its own.
class NetworkManagerBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon";
        thread.start();
    }

    void TearDown() override
    {
        thread.quit();
        thread.wait();
    }

    // Puts the service on the bus under NetworkManager's name, in place of the one before.
    void serve(FakeNetworkManager::Objects objects, int answeredCalls = 1000,
               QList<BusctlAnswers::Call> replies = {})
    {
        const QString manager = QStringLiteral("/org/freedesktop/NetworkManager");
        const QString name = QStringLiteral("org.freedesktop.NetworkManager");
        if (connection) {
            connection->unregisterService(name);
            connection->unregisterObject(manager, QDBusConnection::UnregisterTree);
        }
        auto &service = services.emplace_back(
            std::make_unique<FakeNetworkManager>(std::move(objects), std::move(replies)));
        service->answeredCalls = answeredCalls;
        connection = bus.connect();
        ASSERT_TRUE(
            connection->registerVirtualObject(manager, service.get(), QDBusConnection::SubPath));
        // Registering gives the object children; they move with it.
        service->moveToThread(&thread);
        ASSERT_TRUE(connection->registerService(name));
    }

    PrivateBus bus;
    QThread thread;
    // Kept until their thread has ended.
    std::vector<std::unique_ptr<FakeNetworkManager>> services;
    std::optional<QDBusConnection> connection;
};

} // namespace zoradur::test
