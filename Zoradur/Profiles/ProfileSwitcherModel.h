#pragma once

#include "Approvals/ApprovalContext.h"
#include "ProfileRows.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class TrafficStore;

// The profile button of the popover and the window's footer, and its list: every profile to
// switch to, the row that ties the profile in use to this network, the metered-network switch
// and the ways into Rules and Settings.
class ProfileSwitcherModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(QString activeTitle READ activeTitle NOTIFY changed)
    Q_PROPERTY(zoradur::ProfileRows *profiles READ profiles CONSTANT)
    Q_PROPERTY(bool canAddProfile READ canAddProfile NOTIFY changed)
    Q_PROPERTY(bool autoHotspot READ autoHotspot WRITE setAutoHotspot NOTIFY changed)
    Q_PROPERTY(QString meteredLabel READ meteredLabel NOTIFY changed)
    // The here-row: shown at all, its switch, its label and state, its note.
    Q_PROPERTY(bool showsHere READ showsHere NOTIFY changed)
    Q_PROPERTY(bool showsHereSwitch READ showsHereSwitch NOTIFY changed)
    Q_PROPERTY(QString hereLabel READ hereLabel NOTIFY changed)
    Q_PROPERTY(bool remembered READ remembered NOTIFY changed)
    Q_PROPERTY(QString hereNote READ hereNote NOTIFY changed)

public:
    explicit ProfileSwitcherModel(QObject *parent = nullptr);

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);

    QString activeTitle() const;
    ProfileRows *profiles() const { return m_profiles; }
    bool canAddProfile() const;
    bool autoHotspot() const;
    void setAutoHotspot(bool on);
    QString meteredLabel() const;
    bool showsHere() const;
    bool showsHereSwitch() const;
    QString hereLabel() const;
    bool remembered() const;
    QString hereNote() const;

    // Makes the profile the one in use; it is not tied to this network.
    Q_INVOKABLE void choose(const QString &id);
    Q_INVOKABLE void remember(bool on);
    Q_INVOKABLE void openRules();
    Q_INVOKABLE void addProfile();
    Q_INVOKABLE void editProfiles();

Q_SIGNALS:
    void contextChanged();
    void changed();

private:
    TrafficStore *store() const;
    void update();

    QPointer<ApprovalContext> m_context;
    ProfileRows *m_profiles;
};

} // namespace zoradur
