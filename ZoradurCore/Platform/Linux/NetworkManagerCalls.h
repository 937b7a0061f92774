#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace zoradur {

// The calls of one reading of NetworkManager, all within one deadline: a peer that stops
// answering costs the reading at most that long, however many calls it takes. Readers take
// every answer as untyped: any value can be missing or of another type.
class NetworkManagerCalls
{
public:
    static const QString service;
    static const QString managerPath;
    static const QString managerInterface;

    NetworkManagerCalls(const QDBusConnection &bus, std::chrono::milliseconds timeout);

    // One property of an object, or all properties of one of its interfaces. Lists of object
    // paths come as `QList<QDBusObjectPath>`; other compound values are left out.
    std::optional<QVariant> property(const QString &path, const QString &interface,
                                     const QString &name) const;
    std::optional<QVariantMap> properties(const QString &path, const QString &interface) const;
    // A method's first reply argument, as the bus gave it: values of compound types stay
    // marshalled.
    std::optional<QVariant> call(const QString &path, const QString &interface,
                                 const QString &method, const QVariantList &arguments = {}) const;

    // Whether a call failed because NetworkManager is not there or did not answer in time,
    // rather than with an answer of its own (an object gone in the middle of a change, a
    // refusal).
    bool isSilent() const { return m_silent; }

    // Readers of answers: none (or no paths) for a value that is missing or of another type.
    [[nodiscard]] static std::optional<QString> text(const QVariantMap &properties,
                                                     const QString &name);
    [[nodiscard]] static std::optional<uint> number(const QVariantMap &properties,
                                                    const QString &name);
    [[nodiscard]] static QList<QDBusObjectPath> objectPaths(const QVariant &value);

private:
    const QDBusConnection &m_bus;
    QDeadlineTimer m_deadline;
    mutable bool m_silent = false;
};

} // namespace zoradur
