#include "ProfileSharingModel.h"

#include "ProfileFileInbox.h"
#include "ProfileRows.h"

#include "Models/LocalFiles.h"
#include "Profiles/SharedProfile.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ProfileSharingModel::ProfileSharingModel(QObject *parent)
    : QObject(parent)
    , m_exportable(new ProfileRows({"id", "title"}, this))
{ }

void ProfileSharingModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (m_context)
        m_context->parts().store.disconnect(this);
    m_context = context;
    if (m_context)
        connect(&m_context->parts().store, &TrafficStore::preferencesChanged, this,
                &ProfileSharingModel::update);
    Q_EMIT contextChanged();
    update();
}

void ProfileSharingModel::setInbox(ProfileFileInbox *inbox)
{
    if (m_inbox == inbox)
        return;
    m_inbox = inbox;
    Q_EMIT contextChanged();
}

void ProfileSharingModel::update()
{
    QList<QVariantMap> rows;
    if (m_context) {
        for (const NetworkProfile &profile : m_context->parts().store.preferences().profiles()) {
            if (profile.hasRules())
                rows.append({{u"id"_s, profile.rawValue}, {u"title"_s, profile.title()}});
        }
    }
    m_exportable->setRows(std::move(rows));
}

QString ProfileSharingModel::detail() const
{
    return failed() ? m_error
                    : QCoreApplication::translate("ProfileSharing",
                                                  "Share one profile’s app and site rules, or "
                                                  "preview a profile someone sent you.");
}

QString ProfileSharingModel::fileName(const QString &profileName)
{
    return QString(profileName).replace(u'/', u'-') + u'.' + SharedProfile::fileExtension;
}

Result<void> ProfileSharingModel::write(const QString &id, const SavedPreferences &preferences,
                                        const QString &path)
{
    const Result<SharedProfile> document = SharedProfile::make(id, preferences);
    if (!document)
        return document.error();
    return LocalFiles::writeAtomically(path, document->encoded());
}

QString ProfileSharingModel::exportFileName(const QString &id) const
{
    return m_context ? fileName(m_context->parts().store.preferences().profileTitle(id))
                     : QString();
}

void ProfileSharingModel::startExport()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    Q_EMIT changed();
}

bool ProfileSharingModel::exportProfile(const QString &id, const QString &path)
{
    startExport();
    if (!m_context || path.isEmpty())
        return false;
    if (const Result<void> written = write(id, m_context->parts().store.preferences(), path);
        !written) {
        m_error = written.message();
        Q_EMIT changed();
        return false;
    }
    return true;
}

void ProfileSharingModel::importFile(const QString &path)
{
    if (m_inbox && !path.isEmpty())
        m_inbox->open(path);
}

} // namespace zoradur
