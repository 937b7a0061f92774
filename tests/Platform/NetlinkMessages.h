#pragma once

#include <QByteArray>

#include <initializer_list>

#include <linux/netlink.h>

// Routing-netlink messages as the kernel sends them, for the readers' tests.
namespace zoradur::test::netlink {

template<typename Value>
QByteArray bytesOf(const Value &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

inline QByteArray attribute(quint16 type, const QByteArray &payload)
{
    QByteArray bytes = bytesOf(nlattr{static_cast<quint16>(NLA_HDRLEN + payload.size()), type});
    bytes.append(payload);
    bytes.append(QByteArray(NLA_ALIGN(payload.size()) - payload.size(), '\0'));
    return bytes;
}

// One message of a dump or a reply.
inline QByteArray message(quint16 type, const QByteArray &body)
{
    nlmsghdr header{};
    header.nlmsg_len = NLMSG_HDRLEN + body.size();
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_MULTI;
    header.nlmsg_seq = 1;
    QByteArray bytes = bytesOf(header) + body;
    bytes.append(QByteArray(NLMSG_ALIGN(body.size()) - body.size(), '\0'));
    return bytes;
}

inline QByteArray address(std::initializer_list<quint8> bytes)
{
    QByteArray result;
    for (const quint8 byte : bytes)
        result.append(char(byte));
    return result;
}

inline QByteArray done()
{
    return message(NLMSG_DONE, bytesOf(0));
}

// The kernel's answer to a request it refuses (a negative errno) or acknowledges (0).
inline QByteArray error(int code)
{
    return message(NLMSG_ERROR, bytesOf(code) + bytesOf(nlmsghdr{}));
}

} // namespace zoradur::test::netlink
