#include "ProtectionSettings.h"

#include "PropertyList.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

bool ProtectionSettings::allows(const std::optional<QString> &text) const
{
    if (!text || text->isEmpty())
        return false;
    return std::any_of(allowed.cbegin(), allowed.cend(), [&text](const QString &entry) {
        return *text == entry
            || (text->size() > entry.size() && text->endsWith(entry)
                && text->at(text->size() - entry.size() - 1) == u'.');
    });
}

ProtectionSettings
ProtectionSettings::fromConfiguration(const std::optional<QVariantMap> &dictionary)
{
    ProtectionSettings settings;
    if (!dictionary)
        return settings;
    const auto flag = [&dictionary](const QString &key) {
        return PropertyList::boolean(dictionary->value(key)).value_or(false);
    };
    settings.threats = flag(u"threats"_s);
    settings.trackers = flag(u"trackers"_s);
    settings.agentGuard = flag(u"agentGuard"_s);
    settings.uploadLimit =
        PropertyList::unsigned64(dictionary->value(u"uploadLimit"_s)).value_or(defaultUploadLimit);
    settings.allowed = PropertyList::texts(dictionary->value(u"allowed"_s)).value_or(QStringList());
    settings.digest = PropertyList::text(dictionary->value(u"digest"_s));
    settings.blocklists = flag(u"blocklists"_s);
    return settings;
}

QVariantMap ProtectionSettings::configuration() const
{
    QVariantMap record{{u"threats"_s, threats}};
    if (active()) {
        QStringList sortedAllowed = allowed;
        std::sort(sortedAllowed.begin(), sortedAllowed.end());
        record.insert(u"trackers"_s, trackers);
        record.insert(u"agentGuard"_s, agentGuard);
        record.insert(u"uploadLimit"_s, QVariant::fromValue(uploadLimit));
        record.insert(u"allowed"_s, sortedAllowed);
        if (digest)
            record.insert(u"digest"_s, *digest);
    }
    if (blocklists)
        record.insert(u"blocklists"_s, true);
    return record;
}

} // namespace zoradur
