#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <utility>

namespace zoradur {

// The folders where shipped data files are looked for, in order: the installed data folder
// beside the running program, then the build's own.
[[nodiscard]] QStringList resourceDirectories();

// Places an address in the country its block is registered to, from the shipped table
// countries.deflate (DB-IP Lite). The table is read once, on the first lookup; a table that
// cannot be read leaves every address without a country. Safe from any thread.
class GeoIP
{
public:
    static constexpr QStringView fileName = u"countries.deflate";

    static GeoIP &shared();

    // Loads from the first of these folders that has a readable table.
    explicit GeoIP(QStringList folders = resourceDirectories());

    // The two-letter code of a public address's country; none for a private or reserved
    // address, one in a range of no country, text that is no address, or without a table.
    [[nodiscard]] std::optional<QString> country(QStringView address);
    // Loads the table if no load was tried yet; whether it holds IPv4 ranges.
    bool ensureLoaded();

    // The code of the range holding the key; none below the first start.
    [[nodiscard]] static std::optional<quint16> lookupV4(quint32 key, const QList<quint32> &starts,
                                                         const QList<quint16> &codes);
    [[nodiscard]] static std::optional<quint16> lookupV6(quint64 key, const QList<quint64> &starts,
                                                         const QList<quint16> &codes);
    // Private, loopback, link-local, shared, multicast and unspecified addresses; 4 or 16
    // bytes.
    [[nodiscard]] static bool isNonPublic(const QByteArray &bytes);
    // The country's name in the person's language; the code when there is none.
    [[nodiscard]] static QString countryName(const QString &code);
    [[nodiscard]] static QString attribution();

    struct Table
    {
        QList<quint32> v4;
        QList<quint16> v4Codes;
        QList<quint64> v6;
        QList<quint16> v6Codes;
    };
    // The decompressed table; none when it is malformed.
    [[nodiscard]] static std::optional<Table> decode(const QByteArray &inflated);
    // Raw DEFLATE; none when the stream is broken or would not fit in memory.
    [[nodiscard]] static std::optional<QByteArray> inflate(const QByteArray &deflated);

private:
    void load();

    QStringList m_folders;
    std::once_flag m_loaded;
    Table m_table;
};

} // namespace zoradur
