#include "FilterConfigurationStore.h"

#include "FilterModel/FilterPolicy.h"
#include "Ipc/SocketFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QSaveFile>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

Q_LOGGING_CATEGORY(configurationLog, "zoradur.filter.configuration")

namespace {

const char *const unreadable =
    QT_TRANSLATE_NOOP("FilterConfigurationStore", "The filter configuration couldn’t be read.");
const char *const notADictionary = QT_TRANSLATE_NOOP(
    "FilterConfigurationStore", "The filter configuration isn’t a dictionary.");
const char *const notWritten =
    QT_TRANSLATE_NOOP("FilterConfigurationStore", "The filter configuration couldn’t be saved.");
const char *const notRemoved = QT_TRANSLATE_NOOP("FilterConfigurationStore",
                                                 "The filter configuration couldn’t be removed.");

Error error(const char *source)
{
    return Error{QCoreApplication::translate("FilterConfigurationStore", source)};
}

// The stored configuration, or why it does not decode (for the log).
Result<FilterConfigurationStore::Stored> decoded(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Error{u"not JSON: %1 at byte %2"_s.arg(parseError.errorString(),
                                                      QString::number(parseError.offset))};
    if (!document.isObject())
        return Error{u"not a JSON object"_s};
    const QJsonObject object = document.object();
    const QJsonValue enabled = object.value(u"enabled"_s);
    const QJsonValue configuration = object.value(u"configuration"_s);
    if (!enabled.isBool())
        return Error{u"“enabled” is not a Boolean"_s};
    if (!configuration.isObject())
        return Error{u"“configuration” is not an object"_s};
    return FilterConfigurationStore::Stored{enabled.toBool(), configuration.toObject()};
}

} // namespace

FilterConfigurationStore::FilterConfigurationStore(QString stateFolder)
    : m_folder(std::move(stateFolder))
{ }

QString FilterConfigurationStore::filePath() const
{
    return QDir(m_folder).filePath(QString::fromUtf16(fileName));
}

Result<void> FilterConfigurationStore::checkFolder() const
{
    // The policy is trusted only from a folder no other user could have written to.
    return SocketFolder::check(m_folder, quint32(::geteuid()));
}

Result<void> FilterConfigurationStore::load()
{
    if (const Result<void> folder = checkFolder(); !folder)
        return folder;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::OpenError && !file.exists())
            return {};
        return error(unreadable);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return error(unreadable);
    file.close();
    const Result<Stored> stored = decoded(bytes);
    if (!stored) {
        // Kept for a person to look at; the next save writes a fresh file.
        const QString aside = filePath() + u".corrupt"_s;
        QFile::remove(aside);
        if (QFile::rename(filePath(), aside))
            qCWarning(configurationLog).noquote()
                << u"Moved %1 aside to %2, as it does not decode (%3); no configuration is in "
                   "force until one is saved."_s.arg(filePath(), aside, stored.message());
        else
            qCWarning(configurationLog).noquote()
                << u"%1 does not decode (%2) and could not be moved aside to %3."_s.arg(
                       filePath(), stored.message(), aside);
        return error(unreadable);
    }
    adopt(*stored);
    return {};
}

void FilterConfigurationStore::adopt(const Stored &stored)
{
    const std::optional<QVariantMap> vendor =
        stored.enabled ? std::optional(stored.configuration.toVariantMap()) : std::nullopt;
    // Worked out once, as the configuration comes into force: the flow paths leave such a
    // rule out without a word.
    QList<LeftOutRule> leftOut =
        vendor ? FilterPolicy::leftOutRules(*vendor) : QList<LeftOutRule>();
    for (const LeftOutRule &rule : std::as_const(leftOut))
        qCWarning(configurationLog).noquote()
            << (rule.policy ? u"The policy “%1”:"_s.arg(*rule.policy) : u"The policy in force:"_s)
            << rule.reason;
    const std::lock_guard guard(m_lock);
    m_stored = stored;
    m_vendor = vendor;
    m_leftOutRules = std::move(leftOut);
}

QList<LeftOutRule> FilterConfigurationStore::leftOutRules() const
{
    const std::lock_guard guard(m_lock);
    return m_leftOutRules;
}

std::optional<FilterConfigurationStore::Stored> FilterConfigurationStore::stored() const
{
    const std::lock_guard guard(m_lock);
    return m_stored;
}

std::optional<QVariantMap> FilterConfigurationStore::vendorConfiguration() const
{
    const std::lock_guard guard(m_lock);
    return m_vendor;
}

Result<void> FilterConfigurationStore::save(bool enabled, const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return error(notADictionary);
    if (const Result<void> folder = checkFolder(); !folder)
        return folder;
    const Stored stored{enabled, document.object()};
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return error(notWritten);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(QJsonObject{{u"enabled"_s, stored.enabled},
                                         {u"configuration"_s, stored.configuration}})
                   .toJson(QJsonDocument::Compact));
    if (!file.commit())
        return error(notWritten);
    adopt(stored);
    return {};
}

Result<void> FilterConfigurationStore::remove()
{
    QFile file(filePath());
    if (file.exists() && !file.remove())
        return error(notRemoved);
    const std::lock_guard guard(m_lock);
    m_stored.reset();
    m_vendor.reset();
    m_leftOutRules.clear();
    return {};
}

} // namespace zoradur
