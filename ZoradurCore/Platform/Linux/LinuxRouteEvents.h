#pragma once

#include "Platform/RouteEvents.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace zoradur {

class InterfaceKinds;

// Hears the kernel's routing netlink announce routes, addresses and links coming and going.
// Changes that only concern links that never leave the machine (container bridges, veth
// pairs) are dropped here, so that containers starting and stopping do not count as network
// changes; everything else, and a lost burst (an overrun), is told once per read.
class LinuxRouteEvents final : public RouteEvents
{
    Q_OBJECT

public:
    // What one announcement is about.
    struct Message
    {
        // The interface's index; 0 when the message names none.
        int interfaceIndex = 0;
        // The name a link announcement carries (a link that went away can no longer be
        // named by its index); empty otherwise.
        QString interfaceName;

        bool operator==(const Message &) const = default;
    };

    // The kinds must outlive the events.
    explicit LinuxRouteEvents(const InterfaceKinds &kinds, QObject *parent = nullptr);
    ~LinuxRouteEvents() override;

    void start() override;
    bool isListening() const override { return m_notifier != nullptr; }

    // The route, address and link announcements of one datagram, in order; other messages
    // are left out, and reading stops at the first that does not fit in the bytes.
    [[nodiscard]] static QList<Message> parse(const QByteArray &datagram);
    // Whether the announcements concern more than local-only links. A message whose
    // interface cannot be named counts.
    [[nodiscard]] static bool concernsTraffic(const QList<Message> &messages,
                                              const InterfaceKinds &kinds,
                                              const std::function<QString(int)> &nameOf);

private:
    void drain();

    const InterfaceKinds &m_kinds;
    bool m_started = false;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace zoradur
