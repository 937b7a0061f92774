#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zoradur {

// Requests to the kernel's generic netlink on a socket of their own, and the readers of its
// replies. Every reader stays within the bytes it is given: a message or attribute that runs
// past its bounds ends the reading there. Not shared between threads.
class GenericNetlink
{
public:
    // One attribute: its type (without the nesting flags) and payload.
    struct Attribute
    {
        quint16 type = 0;
        QByteArray payload;
    };

    GenericNetlink();
    ~GenericNetlink();
    GenericNetlink(const GenericNetlink &) = delete;
    GenericNetlink &operator=(const GenericNetlink &) = delete;

    // Sends one request and returns the bytes of its one reply; none when the kernel refuses
    // or does not answer within a second.
    [[nodiscard]] std::optional<QByteArray> ask(quint16 family, quint8 command,
                                                const QByteArray &attributes);
    // Sends a dump request and returns all the messages of the answer; none when it fails or
    // grows past a few megabytes.
    [[nodiscard]] std::optional<QByteArray> dump(quint16 family, quint8 command,
                                                 const QByteArray &attributes);
    // The identifier of a family, asked by name.
    [[nodiscard]] std::optional<quint16> family(const char *name);

    // Attribute building.
    static void append(QByteArray &attributes, quint16 type, const QByteArray &payload);
    static void appendU32(QByteArray &attributes, quint16 type, quint32 value);

    // The attributes of each message of `type` in the bytes, after the generic header.
    [[nodiscard]] static QList<QList<Attribute>> messages(QByteArrayView bytes, quint16 type);
    // The attributes in a payload of packed attributes (a message's, or a nested one's).
    [[nodiscard]] static QList<Attribute> attributes(QByteArrayView payload);
    [[nodiscard]] static std::optional<QByteArray> find(const QList<Attribute> &attributes,
                                                        quint16 type);
    // Fixed-size values, none when the payload is too short.
    [[nodiscard]] static std::optional<quint8> u8(const QList<Attribute> &list, quint16 type);
    [[nodiscard]] static std::optional<quint16> u16(const QList<Attribute> &list, quint16 type);
    [[nodiscard]] static std::optional<quint32> u32(const QList<Attribute> &list, quint16 type);
    [[nodiscard]] static std::optional<qint32> s32(const QList<Attribute> &list, quint16 type);

private:
    std::optional<quint32> send(quint16 family, quint8 command, quint16 flags,
                                const QByteArray &attributes);

    int m_socket;
    quint32 m_sequence = 0;
};

} // namespace zoradur
