#include "TestHandshakes.h"

#include "FilterModel/QuicInitialKeys.h"

#include <openssl/evp.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace zoradur::test {

namespace {

void appendU16(QByteArray &out, qsizetype value)
{
    out.append(char((value >> 8) & 0xff)).append(char(value & 0xff));
}

void appendU24(QByteArray &out, qsizetype value)
{
    out.append(char((value >> 16) & 0xff));
    appendU16(out, value);
}

QByteArray extension(quint16 type, const QByteArray &data)
{
    QByteArray out;
    appendU16(out, type);
    appendU16(out, data.size());
    return out + data;
}

QByteArray varint(quint64 value)
{
    QByteArray out;
    if (value < 0x40) {
        out.append(char(value));
    } else if (value < 0x4000) {
        appendU16(out, qsizetype(value | 0x4000));
    } else {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char(((value | 0x80000000u) >> shift) & 0xff));
    }
    return out;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct CipherFree
{
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// AES-128 in the given mode over `input`; GCM appends its 16-byte tag after the ciphertext.
QByteArray encrypt(const char *cipherName, const QByteArray &key, const QByteArray &iv,
                   const QByteArray &aad, const QByteArray &input)
{
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    const auto bytes = [](const QByteArray &b) {
        return reinterpret_cast<const unsigned char *>(b.constData());
    };
    const std::unique_ptr<EVP_CIPHER, CipherFree> cipher(
        EVP_CIPHER_fetch(nullptr, cipherName, nullptr));
    require(cipher
            && EVP_EncryptInit_ex(context.get(), cipher.get(), nullptr, bytes(key),
                                  iv.isEmpty() ? nullptr : bytes(iv))
                == 1);
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    int written = 0;
    if (!aad.isEmpty())
        require(EVP_EncryptUpdate(context.get(), nullptr, &written, bytes(aad), int(aad.size()))
                == 1);
    QByteArray output(input.size() + 16, '\0');
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    require(EVP_EncryptUpdate(context.get(), out, &written, bytes(input), int(input.size())) == 1);
    int finalWritten = 0;
    require(EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) == 1);
    const int length = written + finalWritten;
    if (iv.isEmpty()) {
        output.truncate(length);
    } else {
        require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, out + length) == 1);
        output.truncate(length + 16);
    }
    return output;
}

} // namespace

QByteArray clientHello(const std::optional<QByteArray> &serverName, qsizetype size)
{
    QByteArray body;
    appendU16(body, 0x0303); // legacy version
    for (int i = 0; i < 32; ++i)
        body.append(char(0x40 + i)); // random
    body.append(char(32));
    for (int i = 0; i < 32; ++i)
        body.append(char(0xa0 + i)); // session id
    appendU16(body, 6);
    body.append(QByteArray::fromHex("130113021303")); // cipher suites
    body.append(QByteArray::fromHex("0100")); // one compression method: none

    QByteArray extensions;
    if (serverName) {
        QByteArray entry;
        entry.append('\0');
        appendU16(entry, serverName->size());
        entry.append(*serverName);
        QByteArray list;
        appendU16(list, entry.size());
        extensions.append(extension(0, list + entry));
    }
    extensions.append(extension(10, QByteArray::fromHex("0004001d0017"))); // groups
    extensions.append(extension(43, QByteArray::fromHex("020304"))); // versions: TLS 1.3
    extensions.append(extension(13, QByteArray::fromHex("000404030804"))); // signatures
    QByteArray share = QByteArray::fromHex("001d0020");
    share.append(QByteArray(32, '\x5a'));
    QByteArray shares;
    appendU16(shares, share.size());
    extensions.append(extension(51, shares + share)); // key share
    // Message header 4, extensions length 2, padding extension header 4.
    const qsizetype unpadded = 4 + body.size() + 2 + extensions.size();
    if (size > 0) {
        require(size >= unpadded + 4);
        extensions.append(extension(21, QByteArray(size - unpadded - 4, '\0')));
    }
    appendU16(body, extensions.size());
    body.append(extensions);

    QByteArray message;
    message.append(char(1));
    appendU24(message, body.size());
    return message + body;
}

QByteArray tlsRecords(const QByteArray &handshake, const QList<qsizetype> &cuts)
{
    QByteArray out;
    qsizetype start = 0;
    QList<qsizetype> ends = cuts;
    ends.append(handshake.size());
    for (const qsizetype end : std::as_const(ends)) {
        out.append(QByteArray::fromHex("160301"));
        appendU16(out, end - start);
        out.append(handshake.mid(start, end - start));
        start = end;
    }
    return out;
}

QByteArray cryptoFrame(quint64 offset, const QByteArray &data)
{
    return varint(0x06) + varint(offset) + varint(quint64(data.size())) + data;
}

QByteArray quicInitialPacket(const QuicInitial::Version &version, const QByteArray &destinationId,
                             quint32 packetNumber, const QByteArray &frames, qsizetype size,
                             std::optional<quint8> type)
{
    const std::optional<QuicInitialKeys> keys = QuicInitialKeys::derive(version, destinationId);
    require(keys.has_value());
    constexpr qsizetype numberLength = 4;
    const QByteArray sourceId = QByteArray::fromHex("c0ffee00");

    QByteArray header;
    header.append(char(0xc0 | (type.value_or(version.initialType) << 4) | (numberLength - 1)));
    for (int shift = 24; shift >= 0; shift -= 8)
        header.append(char((version.number >> shift) & 0xff));
    header.append(char(destinationId.size())).append(destinationId);
    header.append(char(sourceId.size())).append(sourceId);
    if (type.value_or(version.initialType) == version.initialType)
        header.append('\0'); // no token
    // Two-byte length field, so the header's size does not depend on the payload's.
    const qsizetype headerSize = header.size() + 2 + numberLength;
    QByteArray payload = frames;
    if (size > headerSize + payload.size() + 16)
        payload.append(QByteArray(size - headerSize - payload.size() - 16, '\0'));
    appendU16(header, qsizetype(0x4000 | (numberLength + payload.size() + 16)));
    const qsizetype numberOffset = header.size();
    for (int shift = 24; shift >= 0; shift -= 8)
        header.append(char((packetNumber >> shift) & 0xff));

    QByteArray nonce = keys->iv;
    for (int i = 0; i < 4; ++i)
        nonce[nonce.size() - 1 - i] =
            char(nonce[nonce.size() - 1 - i] ^ ((packetNumber >> (8 * i)) & 0xff));
    QByteArray packet = header + encrypt("AES-128-GCM", keys->key, nonce, header, payload);

    const QByteArray mask =
        encrypt("AES-128-ECB", keys->hp, {}, {}, packet.mid(numberOffset + 4, 16));
    packet[0] = char(packet[0] ^ (mask[0] & 0x0f));
    for (qsizetype i = 0; i < numberLength; ++i)
        packet[numberOffset + i] = char(packet[numberOffset + i] ^ mask[1 + i]);
    return packet;
}

} // namespace zoradur::test
