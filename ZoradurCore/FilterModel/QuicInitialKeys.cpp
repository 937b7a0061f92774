#include "QuicInitialKeys.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <array>
#include <memory>

namespace zoradur {

namespace {

constexpr qsizetype secretLength = 32;
constexpr qsizetype keyLength = 16;
constexpr qsizetype ivLength = 12;
constexpr qsizetype tagLength = 16;
constexpr qsizetype sampleOffset = 4;
constexpr qsizetype sampleLength = 16;

struct KdfContextFree
{
    void operator()(EVP_KDF_CTX *context) const { EVP_KDF_CTX_free(context); }
};
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using KdfContext = std::unique_ptr<EVP_KDF_CTX, KdfContextFree>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Fetched once: fetching looks the algorithm up in the provider tables, which costs more than
// the work itself. Fetched algorithms are immutable and shared between threads.
EVP_KDF *hkdfAlgorithm()
{
    static EVP_KDF *const algorithm = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    return algorithm;
}

const EVP_CIPHER *aesEcb()
{
    static EVP_CIPHER *const algorithm = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return algorithm;
}

const EVP_CIPHER *aesGcm()
{
    static EVP_CIPHER *const algorithm = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
    return algorithm;
}

unsigned char *writable(QByteArray &bytes)
{
    return reinterpret_cast<unsigned char *>(bytes.data());
}

const unsigned char *readable(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

// HKDF over SHA-256 for one derivation. The context is set to the digest once: naming the
// digest makes the library look it up again, which would cost more than the steps themselves.
class Hkdf
{
public:
    Hkdf()
        : m_context(hkdfAlgorithm() ? EVP_KDF_CTX_new(hkdfAlgorithm()) : nullptr)
    {
        char digest[] = "SHA256";
        const std::array<OSSL_PARAM, 2> parameters{
            OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
            OSSL_PARAM_construct_end()};
        if (m_context && EVP_KDF_CTX_set_params(m_context.get(), parameters.data()) != 1)
            m_context.reset();
    }

    std::optional<QByteArray> extract(QByteArrayView salt, QByteArrayView key)
    {
        return run(EVP_KDF_HKDF_MODE_EXTRACT_ONLY, OSSL_KDF_PARAM_SALT, salt, key, secretLength);
    }

    // HKDF-Expand-Label of TLS 1.3 with an empty context: the label is "tls13 " and the
    // given one.
    std::optional<QByteArray> expandLabel(const QByteArray &secret, QLatin1StringView label,
                                          qsizetype length)
    {
        QByteArray info;
        info.append(char(length >> 8)).append(char(length & 0xff));
        info.append(char(6 + label.size())).append("tls13 ").append(label.latin1(), label.size());
        info.append('\0'); // context length
        return run(EVP_KDF_HKDF_MODE_EXPAND_ONLY, OSSL_KDF_PARAM_INFO, info, secret, length);
    }

private:
    std::optional<QByteArray> run(int mode, const char *extraName, QByteArrayView extra,
                                  QByteArrayView key, qsizetype length)
    {
        if (!m_context)
            return std::nullopt;
        // The library takes non-const pointers but only reads through them.
        const std::array<OSSL_PARAM, 4> parameters{
            OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char *>(key.data()),
                                              size_t(key.size())),
            OSSL_PARAM_construct_octet_string(extraName, const_cast<char *>(extra.data()),
                                              size_t(extra.size())),
            OSSL_PARAM_construct_end()};
        QByteArray output(length, '\0');
        if (EVP_KDF_derive(m_context.get(), writable(output), size_t(length), parameters.data())
            != 1)
            return std::nullopt;
        return output;
    }

    KdfContext m_context;
};

} // namespace

std::optional<QuicInitialKeys> QuicInitialKeys::derive(const QuicInitial::Version &version,
                                                       QByteArrayView destinationId)
{
    Hkdf kdf;
    const QByteArrayView salt(reinterpret_cast<const char *>(version.salt.data()),
                              qsizetype(version.salt.size()));
    const std::optional<QByteArray> initialSecret = kdf.extract(salt, destinationId);
    if (!initialSecret)
        return std::nullopt;
    std::optional<QByteArray> clientSecret =
        kdf.expandLabel(*initialSecret, QLatin1StringView("client in"), secretLength);
    if (!clientSecret)
        return std::nullopt;
    std::optional<QByteArray> key = kdf.expandLabel(*clientSecret, version.keyLabel, keyLength);
    std::optional<QByteArray> iv = kdf.expandLabel(*clientSecret, version.ivLabel, ivLength);
    std::optional<QByteArray> hp = kdf.expandLabel(*clientSecret, version.hpLabel, keyLength);
    if (!key || !iv || !hp)
        return std::nullopt;
    return QuicInitialKeys{std::move(*clientSecret), std::move(*key), std::move(*iv),
                           std::move(*hp)};
}

std::optional<QByteArray> QuicInitialKeys::open(QByteArrayView packet,
                                                qsizetype packetNumberOffset) const
{
    if (packetNumberOffset < 1 || packet.size() - packetNumberOffset < sampleOffset + sampleLength)
        return std::nullopt;
    if (!aesEcb() || !aesGcm() || hp.size() != keyLength || key.size() != keyLength
        || iv.size() != ivLength)
        return std::nullopt;

    // Header protection: the mask is the AES encryption of a sample of the ciphertext.
    std::array<unsigned char, sampleLength> mask{};
    {
        const CipherContext context(EVP_CIPHER_CTX_new());
        int written = 0;
        if (!context
            || EVP_EncryptInit_ex2(context.get(), aesEcb(), readable(hp), nullptr, nullptr) != 1
            || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1
            || EVP_EncryptUpdate(context.get(), mask.data(), &written,
                                 readable(packet.sliced(packetNumberOffset + sampleOffset)),
                                 int(sampleLength))
                != 1
            || written != sampleLength)
            return std::nullopt;
    }
    // Long headers protect the low four bits of the first byte.
    const auto firstByte =
        static_cast<unsigned char>(static_cast<quint8>(packet[0]) ^ (mask[0] & 0x0f));
    const qsizetype numberLength = (firstByte & 0x03) + 1;
    std::array<unsigned char, 4> number{};
    quint64 packetNumber = 0;
    for (qsizetype i = 0; i < numberLength; ++i) {
        number[i] = static_cast<unsigned char>(packet[packetNumberOffset + i]) ^ mask[1 + i];
        packetNumber = packetNumber << 8 | number[i];
    }
    const qsizetype payloadOffset = packetNumberOffset + numberLength;
    if (packet.size() - payloadOffset < tagLength)
        return std::nullopt;

    // The truncated packet number is used as it is: an Initial reading sees only the first
    // packets of a connection, whose numbers are small.
    std::array<unsigned char, ivLength> nonce{};
    for (qsizetype i = 0; i < ivLength; ++i) {
        const qsizetype fromEnd = ivLength - 1 - i;
        const auto numberByte =
            fromEnd < 8 ? static_cast<unsigned char>(packetNumber >> (8 * fromEnd)) : 0;
        nonce[i] = static_cast<unsigned char>(iv[i]) ^ numberByte;
    }

    const QByteArrayView ciphertext =
        packet.sliced(payloadOffset, packet.size() - payloadOffset - tagLength);
    std::array<unsigned char, tagLength> tag{};
    std::copy_n(readable(packet.last(tagLength)), tagLength, tag.begin());
    QByteArray payload(ciphertext.size(), '\0');
    const CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The associated data is the unprotected header, fed in pieces so the packet is not copied.
    const bool opened = context
        && EVP_DecryptInit_ex2(context.get(), aesGcm(), readable(key), nonce.data(), nullptr) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &written, &firstByte, 1) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &written, readable(packet.sliced(1)),
                             int(packetNumberOffset - 1))
            == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &written, number.data(), int(numberLength))
            == 1
        && EVP_DecryptUpdate(context.get(), writable(payload), &written, readable(ciphertext),
                             int(ciphertext.size()))
            == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagLength), tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), writable(payload) + written, &finalWritten) == 1;
    if (!opened)
        return std::nullopt;
    return payload;
}

} // namespace zoradur
