#include "GenericNetlink.h"

#include <cerrno>
#include <cstring>

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace zoradur {

namespace {

// A scan of a crowded place runs to a few hundred kilobytes; more is no answer we want.
constexpr qsizetype dumpLimit = 4 * 1024 * 1024;
constexpr qsizetype receiveSize = 64 * 1024;

template<typename Value>
std::optional<Value> fixed(const QList<GenericNetlink::Attribute> &list, quint16 type)
{
    const std::optional<QByteArray> payload = GenericNetlink::find(list, type);
    if (!payload || payload->size() < qsizetype(sizeof(Value)))
        return std::nullopt;
    Value value;
    std::memcpy(&value, payload->constData(), sizeof value);
    return value;
}

} // namespace

GenericNetlink::GenericNetlink()
    : m_socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC))
{
    // The kernel answers at once; the limit only guards against a reply that never comes.
    const timeval limit{1, 0};
    if (m_socket >= 0)
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

GenericNetlink::~GenericNetlink()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

std::optional<quint32> GenericNetlink::send(quint16 family, quint8 command, quint16 flags,
                                            const QByteArray &attributes)
{
    if (m_socket < 0)
        return std::nullopt;
    const quint32 sequence = ++m_sequence;
    nlmsghdr header{};
    header.nlmsg_len = NLMSG_HDRLEN + GENL_HDRLEN + attributes.size();
    header.nlmsg_type = family;
    header.nlmsg_flags = flags;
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
    return sequence;
}

std::optional<QByteArray> GenericNetlink::ask(quint16 family, quint8 command,
                                              const QByteArray &attributes)
{
    const std::optional<quint32> sequence = send(family, command, NLM_F_REQUEST, attributes);
    if (!sequence)
        return std::nullopt;
    QByteArray reply(receiveSize, '\0');
    for (;;) {
        const ssize_t received = ::recv(m_socket, reply.data(), reply.size(), 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < qsizetype(NLMSG_HDRLEN))
            return std::nullopt;
        nlmsghdr answer;
        std::memcpy(&answer, reply.constData(), sizeof answer);
        if (answer.nlmsg_seq != *sequence)
            continue;
        if (answer.nlmsg_type == NLMSG_ERROR)
            return std::nullopt;
        reply.truncate(received);
        return reply;
    }
}

std::optional<QByteArray> GenericNetlink::dump(quint16 family, quint8 command,
                                               const QByteArray &attributes)
{
    const std::optional<quint32> sequence =
        send(family, command, NLM_F_REQUEST | NLM_F_DUMP, attributes);
    if (!sequence)
        return std::nullopt;
    QByteArray all;
    QByteArray buffer(receiveSize, '\0');
    for (;;) {
        const ssize_t received = ::recv(m_socket, buffer.data(), buffer.size(), 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < qsizetype(NLMSG_HDRLEN))
            return std::nullopt;
        qsizetype offset = 0;
        while (offset + qsizetype(NLMSG_HDRLEN) <= received) {
            nlmsghdr header;
            std::memcpy(&header, buffer.constData() + offset, sizeof header);
            const qsizetype length = header.nlmsg_len;
            if (length < qsizetype(NLMSG_HDRLEN) || offset + length > received)
                return std::nullopt;
            if (header.nlmsg_seq == *sequence) {
                if (header.nlmsg_type == NLMSG_DONE)
                    return all;
                if (header.nlmsg_type == NLMSG_ERROR)
                    return std::nullopt;
                all.append(buffer.constData() + offset, NLMSG_ALIGN(length) <= received - offset
                                                            ? NLMSG_ALIGN(length)
                                                            : length);
                if (all.size() > dumpLimit)
                    return std::nullopt;
            }
            offset += NLMSG_ALIGN(length);
        }
    }
}

std::optional<quint16> GenericNetlink::family(const char *name)
{
    QByteArray familyName(name);
    familyName.append('\0');
    QByteArray lookup;
    append(lookup, CTRL_ATTR_FAMILY_NAME, familyName);
    const std::optional<QByteArray> reply = ask(GENL_ID_CTRL, CTRL_CMD_GETFAMILY, lookup);
    if (!reply)
        return std::nullopt;
    const QList<QList<Attribute>> found = messages(*reply, GENL_ID_CTRL);
    return found.isEmpty() ? std::nullopt : u16(found.constFirst(), CTRL_ATTR_FAMILY_ID);
}

void GenericNetlink::append(QByteArray &attributes, quint16 type, const QByteArray &payload)
{
    const nlattr header{static_cast<quint16>(NLA_HDRLEN + payload.size()), type};
    attributes.append(reinterpret_cast<const char *>(&header), sizeof header);
    attributes.append(payload);
    attributes.append(QByteArray(NLA_ALIGN(payload.size()) - payload.size(), '\0'));
}

void GenericNetlink::appendU32(QByteArray &attributes, quint16 type, quint32 value)
{
    append(attributes, type, QByteArray(reinterpret_cast<const char *>(&value), sizeof value));
}

QList<QList<GenericNetlink::Attribute>> GenericNetlink::messages(QByteArrayView bytes, quint16 type)
{
    QList<QList<Attribute>> found;
    qsizetype offset = 0;
    while (offset + qsizetype(NLMSG_HDRLEN) <= bytes.size()) {
        nlmsghdr header;
        std::memcpy(&header, bytes.data() + offset, sizeof header);
        const qsizetype length = header.nlmsg_len;
        if (length < qsizetype(NLMSG_HDRLEN) || offset + length > bytes.size())
            break;
        if (header.nlmsg_type == type && length >= qsizetype(NLMSG_HDRLEN + GENL_HDRLEN))
            found.append(attributes(bytes.sliced(offset + NLMSG_HDRLEN + GENL_HDRLEN,
                                                 length - NLMSG_HDRLEN - GENL_HDRLEN)));
        offset += NLMSG_ALIGN(length);
    }
    return found;
}

QList<GenericNetlink::Attribute> GenericNetlink::attributes(QByteArrayView payload)
{
    QList<Attribute> list;
    qsizetype at = 0;
    while (at + qsizetype(NLA_HDRLEN) <= payload.size()) {
        nlattr attribute;
        std::memcpy(&attribute, payload.data() + at, sizeof attribute);
        if (attribute.nla_len < NLA_HDRLEN || at + attribute.nla_len > payload.size())
            break;
        list.append({quint16(attribute.nla_type & NLA_TYPE_MASK),
                     payload.sliced(at + NLA_HDRLEN, attribute.nla_len - NLA_HDRLEN).toByteArray()});
        at += NLA_ALIGN(attribute.nla_len);
    }
    return list;
}

std::optional<QByteArray> GenericNetlink::find(const QList<Attribute> &attributes, quint16 type)
{
    for (const Attribute &attribute : attributes) {
        if (attribute.type == type)
            return attribute.payload;
    }
    return std::nullopt;
}

std::optional<quint8> GenericNetlink::u8(const QList<Attribute> &list, quint16 type)
{
    return fixed<quint8>(list, type);
}

std::optional<quint16> GenericNetlink::u16(const QList<Attribute> &list, quint16 type)
{
    return fixed<quint16>(list, type);
}

std::optional<quint32> GenericNetlink::u32(const QList<Attribute> &list, quint16 type)
{
    return fixed<quint32>(list, type);
}

std::optional<qint32> GenericNetlink::s32(const QList<Attribute> &list, quint16 type)
{
    return fixed<qint32>(list, type);
}

} // namespace zoradur
