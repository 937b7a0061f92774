#pragma once

#include "Approvals/ApprovalContext.h"
#include "ProfileFileInbox.h"
#include "ProfileRows.h"
#include "Profiles/SharedProfile.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

class TrafficStore;

// The sheet for the oldest opened profile file: the preview of a file that read (its name,
// renamable, its options and every rule, and adding it as a new profile), or why it did not.
// Adding never makes the profile the one in use.
class ProfileFilePreviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(
        zoradur::ProfileFileInbox *inbox READ inbox WRITE setInbox NOTIFY contextChanged REQUIRED)
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY contextChanged)
    Q_PROPERTY(bool isFailure READ isFailure NOTIFY contextChanged)
    Q_PROPERTY(QString message READ message NOTIFY contextChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(bool renaming READ renaming NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY contextChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY contextChanged)
    Q_PROPERTY(zoradur::ProfileRows *rules READ rules CONSTANT)
    Q_PROPERTY(QString counts READ counts NOTIFY contextChanged)
    Q_PROPERTY(QString nameNote READ nameNote NOTIFY changed)
    Q_PROPERTY(bool nameNoteIsProblem READ nameNoteIsProblem NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    explicit ProfileFilePreviewModel(QObject *parent = nullptr);

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);
    ProfileFileInbox *inbox() const { return m_inbox; }
    void setInbox(ProfileFileInbox *inbox);

    bool hasItem() const { return m_file.has_value() || !m_message.isEmpty(); }
    bool isFailure() const { return !m_file && !m_message.isEmpty(); }
    QString message() const { return m_message; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    bool renaming() const { return m_renaming; }
    QString displayName() const;
    QString summary() const;
    QString symbol() const;
    ProfileRows *rules() const { return m_rules; }
    QString counts() const;
    // Why the name cannot be used, worked out on a copy of the settings; none when it can.
    std::optional<QString> nameProblem() const;
    QString nameNote() const;
    bool nameNoteIsProblem() const;
    bool canAdd() const { return m_file && !nameProblem(); }
    QString failure() const { return m_failure; }

    Q_INVOKABLE void beginRenaming();
    Q_INVOKABLE void finishRenaming();
    Q_INVOKABLE void cancelRenaming();
    // Adds the profile; true when the sheet may close.
    Q_INVOKABLE bool add();

Q_SIGNALS:
    void contextChanged();
    void changed();

private:
    TrafficStore *store() const;
    void make();

    QPointer<ApprovalContext> m_context;
    QPointer<ProfileFileInbox> m_inbox;
    QString m_shownID;
    std::optional<SharedProfile> m_file;
    QString m_message;
    QString m_name;
    bool m_renaming = false;
    QString m_nameBeforeRenaming;
    bool m_fileNameTaken = false;
    int m_allowed = 0;
    ProfileRows *m_rules;
    QString m_failure;
};

} // namespace zoradur
