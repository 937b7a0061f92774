#include "LinuxWiFiScanner.h"

#include "GenericNetlink.h"
#include "Nl80211.h"

#include "Platform/WiFiClient.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>

#include <algorithm>
#include <thread>

#include <linux/nl80211.h>
#include <net/if.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const QString service = u"org.freedesktop.NetworkManager"_s;
const QString wirelessInterface = u"org.freedesktop.NetworkManager.Device.Wireless"_s;

std::optional<QVariant> reply(const QDBusConnection &bus, QDBusMessage call,
                              std::chrono::milliseconds timeout, QDBusError *error = nullptr)
{
    const QDBusMessage answer = bus.call(call, QDBus::Block, int(timeout.count()));
    if (answer.type() != QDBusMessage::ReplyMessage) {
        if (error)
            *error = QDBusError(answer);
        return std::nullopt;
    }
    return answer.arguments().isEmpty() ? QVariant() : answer.arguments().constFirst();
}

std::optional<qint64> lastScan(const QDBusConnection &bus, const QString &device,
                               std::chrono::milliseconds timeout)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, device, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << wirelessInterface << u"LastScan"_s;
    const std::optional<QVariant> value = reply(bus, call, timeout);
    if (!value)
        return std::nullopt;
    const QVariant inner = qvariant_cast<QDBusVariant>(*value).variant();
    return inner.typeId() == QMetaType::LongLong ? std::optional<qint64>(inner.toLongLong())
                                                 : std::nullopt;
}

} // namespace

LinuxWiFiScanner::LinuxWiFiScanner(const WiFiClient &client, QDBusConnection bus)
    : LinuxWiFiScanner(client, std::move(bus), Timing())
{ }

LinuxWiFiScanner::LinuxWiFiScanner(const WiFiClient &client, QDBusConnection bus, Timing timing)
    : m_client(client)
    , m_bus(std::move(bus))
    , m_timing(timing)
{ }

bool LinuxWiFiScanner::isBusy(const QDBusError &error)
{
    return error.name() == u"org.freedesktop.NetworkManager.Device.NotAllowed"_s
        && error.message().contains(u"already"_s, Qt::CaseInsensitive);
}

std::optional<WiFiScanFailure> LinuxWiFiScanner::requestScan(const QString &interfaceName) const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    QDBusMessage find = QDBusMessage::createMethodCall(
        service, u"/org/freedesktop/NetworkManager"_s, service, u"GetDeviceByIpIface"_s);
    find << interfaceName;
    const std::optional<QVariant> path = reply(m_bus, find, m_timing.callTimeout);
    if (!path || !path->canConvert<QDBusObjectPath>())
        return std::nullopt;
    const QString device = path->value<QDBusObjectPath>().path();
    const std::optional<qint64> before = lastScan(m_bus, device, m_timing.callTimeout);

    QDBusMessage request =
        QDBusMessage::createMethodCall(service, device, wirelessInterface, u"RequestScan"_s);
    request << QVariantMap();
    QDBusError error;
    if (!reply(m_bus, request, m_timing.callTimeout, &error)) {
        if (isBusy(error))
            return WiFiScanFailure{WiFiScanFailure::Kind::busy, error.message()};
        // Refused for another reason (the radio is off, scans are not allowed just now): what
        // the kernel holds from the last scan is still worth reading.
        return std::nullopt;
    }
    const QDeadlineTimer deadline(m_timing.scanLimit);
    while (!deadline.hasExpired()) {
        const std::optional<qint64> now = lastScan(m_bus, device, m_timing.callTimeout);
        if (!now || now != before)
            break;
        std::this_thread::sleep_for(m_timing.poll);
    }
    return std::nullopt;
}

std::variant<QList<ScannedNetwork>, WiFiScanFailure> LinuxWiFiScanner::scan()
{
    QStringList names(m_client.interfaceNames().cbegin(), m_client.interfaceNames().cend());
    std::sort(names.begin(), names.end());
    if (names.isEmpty())
        return WiFiScanFailure{WiFiScanFailure::Kind::failed, QString()};
    // The joined interface, else the first.
    QString chosen = names.constFirst();
    for (const QString &name : names) {
        if (m_client.networkName(name)) {
            chosen = name;
            break;
        }
    }
    if (const std::optional<WiFiScanFailure> refused = requestScan(chosen))
        return *refused;

    const unsigned index = ::if_nametoindex(chosen.toUtf8().constData());
    GenericNetlink netlink;
    const std::optional<quint16> family = netlink.family("nl80211");
    if (!family || index == 0)
        return WiFiScanFailure{WiFiScanFailure::Kind::failed, QString()};
    QByteArray question;
    GenericNetlink::appendU32(question, NL80211_ATTR_IFINDEX, index);
    const std::optional<QByteArray> results = netlink.dump(*family, NL80211_CMD_GET_SCAN, question);
    if (!results)
        return WiFiScanFailure{WiFiScanFailure::Kind::failed, QString()};
    const QList<Nl80211::Survey> surveys = Nl80211::surveys(
        netlink.dump(*family, NL80211_CMD_GET_SURVEY, question).value_or(QByteArray()), *family);
    QList<ScannedNetwork> networks;
    for (const Nl80211::Bss &bss : Nl80211::bssList(*results, *family))
        networks.append(Nl80211::scanned(bss, surveys));
    return networks;
}

} // namespace zoradur
