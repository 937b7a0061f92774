#pragma once

#include "BusctlAnswers.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace zoradur::test {

// NetworkManager on a test's private bus: answers property reads from a table of objects and
// other calls from recorded replies. Calls past `answeredCalls` go unanswered, as with a peer
// that has stopped; a call with no answer gets the error of an object that is not there.
class FakeNetworkManager final : public QDBusVirtualObject
{
public:
    // Each object's properties by path, all interfaces together.
    using Objects = QHash<QString, QVariantMap>;

    explicit FakeNetworkManager(Objects objects, QList<BusctlAnswers::Call> replies = {});

    int answeredCalls = 1000;
    std::atomic<int> calls = 0;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    Objects m_objects;
    QList<BusctlAnswers::Call> m_replies;
};

// Puts fakes on a bus under NetworkManager's name, each in place of the one before. They
// answer on a thread of their own, since the readers block the calling thread while they wait.
class NetworkManagerService
{
public:
    NetworkManagerService();
    ~NetworkManagerService();
    NetworkManagerService(const NetworkManagerService &) = delete;
    NetworkManagerService &operator=(const NetworkManagerService &) = delete;

    // Serves on the given connection, which should be one of its own; false when the bus
    // refused the name or the object.
    bool serve(QDBusConnection connection, FakeNetworkManager::Objects objects,
               QList<BusctlAnswers::Call> replies = {}, int answeredCalls = 1000);

    // The fake served last.
    FakeNetworkManager &current() { return *m_services.back(); }

private:
    QThread m_thread;
    // Kept until their thread has ended.
    std::vector<std::unique_ptr<FakeNetworkManager>> m_services;
    std::optional<QDBusConnection> m_connection;
};

} // namespace zoradur::test
