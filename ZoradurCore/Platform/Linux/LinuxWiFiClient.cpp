#include "LinuxWiFiClient.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The payload of the first attribute of the given type in the first message of the given
// type.
std::optional<QByteArray> findAttribute(const QByteArray &reply, quint16 messageType,
                                        quint16 attributeType)
{
    qsizetype offset = 0;
    while (offset + qsizetype(NLMSG_HDRLEN) <= reply.size()) {
        nlmsghdr header;
        std::memcpy(&header, reply.constData() + offset, sizeof header);
        const qsizetype length = header.nlmsg_len;
        if (length < qsizetype(NLMSG_HDRLEN) || offset + length > reply.size())
            return std::nullopt;
        if (header.nlmsg_type == messageType) {
            qsizetype at = offset + NLMSG_HDRLEN + GENL_HDRLEN;
            const qsizetype end = offset + length;
            while (at + qsizetype(NLA_HDRLEN) <= end) {
                nlattr attribute;
                std::memcpy(&attribute, reply.constData() + at, sizeof attribute);
                if (attribute.nla_len < NLA_HDRLEN || at + attribute.nla_len > end)
                    return std::nullopt;
                if ((attribute.nla_type & NLA_TYPE_MASK) == attributeType)
                    return reply.sliced(at + NLA_HDRLEN, attribute.nla_len - NLA_HDRLEN);
                at += NLA_ALIGN(attribute.nla_len);
            }
            return std::nullopt;
        }
        offset += NLMSG_ALIGN(length);
    }
    return std::nullopt;
}

void appendAttribute(QByteArray &attributes, quint16 type, const QByteArray &payload)
{
    const nlattr header{static_cast<quint16>(NLA_HDRLEN + payload.size()), type};
    attributes.append(reinterpret_cast<const char *>(&header), sizeof header);
    attributes.append(payload);
    attributes.append(QByteArray(NLA_ALIGN(payload.size()) - payload.size(), '\0'));
}

// One request to the kernel's generic netlink and its reply, on a socket of its own.
class GenericNetlink
{
public:
    GenericNetlink()
        : m_socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC))
    {
        // The kernel answers at once; the limit only guards against a reply that never comes.
        const timeval limit{1, 0};
        if (m_socket >= 0)
            ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~GenericNetlink()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    GenericNetlink(const GenericNetlink &) = delete;
    GenericNetlink &operator=(const GenericNetlink &) = delete;

    std::optional<QByteArray> ask(quint16 family, quint8 command, const QByteArray &attributes)
    {
        if (m_socket < 0)
            return std::nullopt;
        const quint32 sequence = ++m_sequence;
        nlmsghdr header{};
        header.nlmsg_len = NLMSG_HDRLEN + GENL_HDRLEN + attributes.size();
        header.nlmsg_type = family;
        header.nlmsg_flags = NLM_F_REQUEST;
        header.nlmsg_seq = sequence;
        genlmsghdr generic{};
        generic.cmd = command;
        generic.version = 1;
        QByteArray request(reinterpret_cast<const char *>(&header), NLMSG_HDRLEN);
        request.append(reinterpret_cast<const char *>(&generic), GENL_HDRLEN);
        request.append(attributes);

        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::sendto(m_socket, request.constData(), request.size(), 0,
                     reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel)
            != request.size())
            return std::nullopt;
        QByteArray reply(32 * 1024, '\0');
        for (;;) {
            const ssize_t received = ::recv(m_socket, reply.data(), reply.size(), 0);
            if (received < 0 && errno == EINTR)
                continue;
            if (received < qsizetype(NLMSG_HDRLEN))
                return std::nullopt;
            nlmsghdr answer;
            std::memcpy(&answer, reply.constData(), sizeof answer);
            if (answer.nlmsg_seq != sequence)
                continue;
            if (answer.nlmsg_type == NLMSG_ERROR)
                return std::nullopt;
            reply.truncate(received);
            return reply;
        }
    }

private:
    int m_socket;
    quint32 m_sequence = 0;
};

} // namespace

LinuxWiFiClient::LinuxWiFiClient(QString sysfsRoot)
    : m_root(std::move(sysfsRoot))
{ }

QSet<QString> LinuxWiFiClient::interfaceNames() const
{
    QSet<QString> names;
    const QDir root(m_root);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = root.filePath(name);
        if (QFileInfo::exists(folder + u"/wireless"_s)
            || QFileInfo::exists(folder + u"/phy80211"_s))
            names.insert(name);
    }
    return names;
}

std::optional<QString> LinuxWiFiClient::networkName(const QString &interfaceName) const
{
    const unsigned index = ::if_nametoindex(interfaceName.toUtf8().constData());
    if (index == 0)
        return std::nullopt;
    GenericNetlink netlink;
    QByteArray familyName("nl80211");
    familyName.append('\0');
    QByteArray lookup;
    appendAttribute(lookup, CTRL_ATTR_FAMILY_NAME, familyName);
    // Without the wireless configuration module loaded there is no such family, and no Wi-Fi.
    const std::optional<QByteArray> familyReply =
        netlink.ask(GENL_ID_CTRL, CTRL_CMD_GETFAMILY, lookup);
    const std::optional<quint16> family =
        familyReply ? familyIdentifier(*familyReply) : std::nullopt;
    if (!family)
        return std::nullopt;
    QByteArray question;
    const quint32 index32 = index;
    appendAttribute(question, NL80211_ATTR_IFINDEX,
                    QByteArray(reinterpret_cast<const char *>(&index32), sizeof index32));
    const std::optional<QByteArray> reply =
        netlink.ask(*family, NL80211_CMD_GET_INTERFACE, question);
    return reply ? joinedNetworkName(*reply, *family) : std::nullopt;
}

std::optional<quint16> LinuxWiFiClient::familyIdentifier(const QByteArray &reply)
{
    const std::optional<QByteArray> value = findAttribute(reply, GENL_ID_CTRL, CTRL_ATTR_FAMILY_ID);
    if (!value || value->size() < qsizetype(sizeof(quint16)))
        return std::nullopt;
    quint16 family = 0;
    std::memcpy(&family, value->constData(), sizeof family);
    return family;
}

std::optional<QString> LinuxWiFiClient::joinedNetworkName(const QByteArray &reply, quint16 family)
{
    // The kernel reports the name of the network a station interface has joined; an
    // interface that has joined none has no such attribute.
    const std::optional<QByteArray> ssid = findAttribute(reply, family, NL80211_ATTR_SSID);
    if (!ssid || ssid->isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder.decode(*ssid);
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

} // namespace zoradur
