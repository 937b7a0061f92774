#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace zoradur {

// Property reads and method calls to NetworkManager on a bus, all within one deadline: a peer
// that stops answering costs the readings of one question at most that long, never the bus's
// own time-out of 25 seconds. Values of compound types come back demarshalled: object paths as
// `QDBusObjectPath`, lists of them as `QList<QDBusObjectPath>`.
class NetworkManagerProperties
{
public:
    static constexpr char16_t service[] = u"org.freedesktop.NetworkManager";
    static constexpr char16_t managerPath[] = u"/org/freedesktop/NetworkManager";
    static constexpr char16_t managerInterface[] = u"org.freedesktop.NetworkManager";
    static constexpr char16_t activeConnectionInterface[] =
        u"org.freedesktop.NetworkManager.Connection.Active";
    static constexpr char16_t deviceInterface[] = u"org.freedesktop.NetworkManager.Device";
    // NetworkManager's number for an active connection that is up.
    static constexpr uint activatedState = 2;

    // The bus must outlive the reads.
    NetworkManagerProperties(const QDBusConnection &bus, std::chrono::milliseconds timeout);

    [[nodiscard]] std::optional<QVariant> property(const QString &path, const QString &interface,
                                                   const QString &name) const;
    [[nodiscard]] std::optional<QVariantMap> properties(const QString &path,
                                                        const QString &interface) const;
    // A method's first reply argument, within the same deadline; values of compound types
    // stay marshalled, as the bus gave them.
    [[nodiscard]] std::optional<QVariant> call(const QString &path, const QString &interface,
                                               const QString &method,
                                               const QVariantList &arguments = {}) const;
    // Whether a call failed because NetworkManager is not there or did not answer in time,
    // rather than with an answer of its own (an object gone in the middle of a change, a
    // refusal).
    bool isSilent() const { return m_silent; }

    // Readers of one value of an answer: a value of another type counts as missing.
    [[nodiscard]] static std::optional<QString> text(const QVariantMap &properties,
                                                     const QString &name);
    [[nodiscard]] static std::optional<uint> number(const QVariantMap &properties,
                                                    const QString &name);
    // NetworkManager's "/" is the null object.
    [[nodiscard]] static std::optional<QString> objectPath(const QVariant &value);
    // A list of object paths, demarshalled or as a method's reply gave it.
    [[nodiscard]] static QList<QDBusObjectPath> objectPaths(const QVariant &value);

private:
    const QDBusConnection &m_bus;
    QDeadlineTimer m_deadline;
    mutable bool m_silent = false;
};

} // namespace zoradur
