#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace zoradur {

// What an application declares in its own bundle about the connections it makes and why
// ("InternetAccessPolicy.plist", else ".json", in its resources). Read only, never written.
struct InternetAccessPolicy
{
    struct Connection
    {
        QStringList hosts; // at least one
        bool incoming = false;
        std::optional<QString> networkProtocol;
        std::optional<QString> port;
        QString purpose;
        std::optional<QString> denyConsequences;
        bool essential = false;

        // Hosts joined with ",", then "|", the port, "|", the purpose.
        QString id() const;

        bool operator==(const Connection &) const = default;
    };

    // Files of this size and more are never parsed.
    static constexpr qint64 maximumFileBytes = 1'000'000;

    std::optional<QString> description;
    std::optional<QString> developer;
    std::optional<QUrl> website; // http or https only
    QList<Connection> connections;

    bool operator==(const InternetAccessPolicy &) const = default;

    // The policy of the bundle at the path, or none for every kind of problem.
    [[nodiscard]] static std::optional<InternetAccessPolicy> load(const QString &bundlePath);
    // The policy a decoded top-level dictionary gives: none without a description and
    // without a usable connection.
    [[nodiscard]] static std::optional<InternetAccessPolicy> fromDictionary(const QVariantMap &);
    // The policy in a file's bytes, parsed as JSON or as a property list.
    [[nodiscard]] static std::optional<InternetAccessPolicy> fromBytes(const QByteArray &bytes,
                                                                       bool isJSON);

    // The first declared connection that covers the host; "*.example.com" covers names
    // below example.com but not example.com itself.
    [[nodiscard]] std::optional<Connection> connection(const QString &host) const;
};

} // namespace zoradur
