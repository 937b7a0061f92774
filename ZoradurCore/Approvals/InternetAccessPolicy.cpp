#include "InternetAccessPolicy.h"

#include "PropertyListReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QRegularExpression>
#include <QVariantList>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A text value, trimmed; an empty result counts as absent.
std::optional<QString> text(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::Double: {
        // JSON numbers arrive as doubles; only whole ones are integers.
        const double number = value.toDouble();
        return std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15;
    }
    default:
        return false;
    }
}

std::optional<InternetAccessPolicy::Connection> connectionFrom(const QVariantMap &map)
{
    InternetAccessPolicy::Connection connection;
    static const QRegularExpression separators(u"[, ]"_s);
    const std::optional<QString> hostText = text(map, u"Host"_s);
    if (hostText)
        connection.hosts = hostText->split(separators, Qt::SkipEmptyParts);
    if (connection.hosts.isEmpty())
        return std::nullopt;
    const std::optional<QString> purpose = text(map, u"Purpose"_s);
    if (!purpose)
        return std::nullopt;
    connection.purpose = *purpose;
    connection.port = text(map, u"Port"_s);
    if (const QVariant port = map.value(u"Port"_s); !connection.port && isInteger(port))
        connection.port = QString::number(port.toLongLong());
    if (const QVariant incoming = map.value(u"IsIncoming"_s); incoming.typeId() == QMetaType::Bool)
        connection.incoming = incoming.toBool();
    connection.networkProtocol = text(map, u"NetworkProtocol"_s);
    connection.denyConsequences = text(map, u"DenyConsequences"_s);
    connection.essential =
        text(map, u"Relevance"_s).value_or(QString()).toLower() == "essential"_L1;
    return connection;
}

// Reads a file of another application without following a link and only when it is a
// regular file below the size limit: a FIFO or a device would block or never end.
std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 limit)
{
    const QByteArray encoded = path.toLocal8Bit();
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    { };
    std::optional<QByteArray> result;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size < limit) {
        QByteArray bytes;
        bytes.resize(static_cast<qsizetype>(limit));
        qsizetype filled = 0;
        bool failed = false;
        while (filled < bytes.size()) {
            const ssize_t count =
                ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                failed = true;
                break;
            }
            if (count == 0)
                break;
            filled += count;
        }
        // A file that grew past the limit while it was read counts as too large.
        if (!failed && filled < limit) {
            bytes.resize(filled);
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

} // namespace

QString InternetAccessPolicy::Connection::id() const
{
    return hosts.join(u',') + u'|' + port.value_or(QString()) + u'|' + purpose;
}

std::optional<InternetAccessPolicy> InternetAccessPolicy::fromDictionary(const QVariantMap &map)
{
    InternetAccessPolicy policy;
    const QVariant connections = map.value(u"Connections"_s);
    if (connections.typeId() == QMetaType::QVariantList) {
        const QVariantList list = connections.toList();
        const bool allDictionaries = std::all_of(list.cbegin(), list.cend(), [](const QVariant &v) {
            return v.typeId() == QMetaType::QVariantMap;
        });
        if (allDictionaries) {
            for (const QVariant &element : list) {
                if (auto connection = connectionFrom(element.toMap()))
                    policy.connections.append(std::move(*connection));
            }
        }
    }
    policy.description = text(map, u"ApplicationDescription"_s);
    if (!policy.description && policy.connections.isEmpty())
        return std::nullopt;
    if (const std::optional<QString> website = text(map, u"Website"_s)) {
        const QUrl url(*website, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == "https"_L1 || scheme == "http"_L1))
            policy.website = url;
    }
    policy.developer = text(map, u"DeveloperName"_s);
    return policy;
}

std::optional<InternetAccessPolicy> InternetAccessPolicy::fromBytes(const QByteArray &bytes,
                                                                    bool isJSON)
{
    std::optional<QVariant> top;
    if (isJSON) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            top = document.object().toVariantMap();
    } else {
        top = PropertyListReader::read(bytes);
    }
    if (!top || top->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return fromDictionary(top->toMap());
}

std::optional<InternetAccessPolicy> InternetAccessPolicy::load(const QString &bundlePath)
{
    if (bundlePath.isEmpty())
        return std::nullopt;
    const QString resources =
        bundlePath + (bundlePath.endsWith(u'/') ? u""_s : u"/"_s) + u"Contents/Resources/"_s;
    for (const QString &name : {u"InternetAccessPolicy.plist"_s, u"InternetAccessPolicy.json"_s}) {
        const std::optional<QByteArray> bytes =
            readSmallRegularFile(resources + name, maximumFileBytes);
        if (!bytes)
            continue;
        if (auto policy = fromBytes(*bytes, name.endsWith(".json"_L1)))
            return policy;
    }
    return std::nullopt;
}

std::optional<InternetAccessPolicy::Connection>
InternetAccessPolicy::connection(const QString &host) const
{
    const QString wanted = host.toLower();
    for (const Connection &candidate : connections) {
        for (const QString &declared : candidate.hosts) {
            const QString pattern = declared.toLower();
            const bool matches =
                pattern.startsWith("*."_L1) ? wanted.endsWith(pattern.mid(1)) : wanted == pattern;
            if (matches)
                return candidate;
        }
    }
    return std::nullopt;
}

} // namespace zoradur
