#pragma once

#include "Approvals/ApprovalContext.h"
#include "Models/Result.h"
#include "ProfileFileInbox.h"
#include "ProfileRows.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class TrafficStore;
struct SavedPreferences;

// The "Profile files" row of Settings: writes a profile with rules to a file, reads one
// through the inbox; the row's sheet shows the inbox's oldest item.
class ProfileSharingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(
        zoradur::ProfileFileInbox *inbox READ inbox WRITE setInbox NOTIFY contextChanged REQUIRED)
    Q_PROPERTY(zoradur::ProfileRows *exportable READ exportable CONSTANT)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    explicit ProfileSharingModel(QObject *parent = nullptr);

    // A profile's file name: its name with "/" as "-", and the profile file's extension.
    [[nodiscard]] static QString fileName(const QString &profileName);
    // Writes a profile's file in one step; Unrestricted and unknown ids have none.
    [[nodiscard]] static Result<void> write(const QString &id, const SavedPreferences &preferences,
                                            const QString &path);

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);
    ProfileFileInbox *inbox() const { return m_inbox; }
    void setInbox(ProfileFileInbox *inbox);
    ProfileRows *exportable() const { return m_exportable; }
    QString detail() const;
    bool failed() const { return !m_error.isEmpty(); }

    // The file name a profile's export offers: its name with "/" as "-", and the extension.
    Q_INVOKABLE QString exportFileName(const QString &id) const;
    // A new export starts: an earlier failure is forgotten.
    Q_INVOKABLE void startExport();
    // Writes the profile's file; a failure shows in the row.
    Q_INVOKABLE bool exportProfile(const QString &id, const QString &path);
    Q_INVOKABLE void importFile(const QString &path);

Q_SIGNALS:
    void contextChanged();
    void changed();

private:
    void update();

    QPointer<ApprovalContext> m_context;
    QPointer<ProfileFileInbox> m_inbox;
    ProfileRows *m_exportable;
    QString m_error;
};

} // namespace zoradur
