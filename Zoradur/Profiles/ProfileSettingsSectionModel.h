#pragma once

#include "Approvals/ApprovalContext.h"
#include "ProfileFileInbox.h"
#include "ProfileRows.h"
#include "Profiles/NetworkProfile.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class TrafficStore;

// The profiles of Settings: the strip of profiles with its add menu, and the shown profile's
// header (rename, symbol, use now, export, remove) and access rows. Rows and menus act at
// once through the traffic store; only the editor sheet collects changes first.
class ProfileSettingsSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::ProfileFileInbox *inbox READ inbox WRITE setInbox NOTIFY contextChanged)
    Q_PROPERTY(QString shownID READ shownID WRITE setShownID NOTIFY changed)
    Q_PROPERTY(zoradur::ProfileRows *chips READ chips CONSTANT)
    Q_PROPERTY(int shownIndex READ shownIndex NOTIFY changed)
    Q_PROPERTY(bool canAddProfile READ canAddProfile NOTIFY changed)

    // The header row.
    Q_PROPERTY(QString shownProfile READ shownProfile NOTIFY changed)
    Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY headerChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY headerChanged)
    Q_PROPERTY(bool renaming READ renaming WRITE setRenaming NOTIFY headerChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY changed)
    Q_PROPERTY(bool inUse READ inUse NOTIFY changed)
    Q_PROPERTY(bool keepsRules READ keepsRules NOTIFY changed)
    Q_PROPERTY(bool removable READ removable NOTIFY changed)
    Q_PROPERTY(QString removeTitle READ removeTitle NOTIFY changed)

    // The access rows.
    Q_PROPERTY(QString newAppsDetail READ newAppsDetail NOTIFY changed)
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(QStringList newAppsAnchors READ newAppsAnchors NOTIFY changed)
    Q_PROPERTY(bool showsDecideForMe READ showsDecideForMe NOTIFY changed)
    Q_PROPERTY(bool showsApple READ showsApple NOTIFY changed)
    Q_PROPERTY(bool appleOn READ appleOn NOTIFY changed)
    Q_PROPERTY(bool appleLocked READ appleLocked NOTIFY changed)
    Q_PROPERTY(QString appleDetail READ appleDetail NOTIFY changed)
    Q_PROPERTY(QString ruleCounts READ ruleCounts NOTIFY changed)
    Q_PROPERTY(bool showsThisNetwork READ showsThisNetwork NOTIFY changed)
    Q_PROPERTY(QString thisNetworkTitle READ thisNetworkTitle NOTIFY changed)
    Q_PROPERTY(bool usedHere READ usedHere NOTIFY changed)
    Q_PROPERTY(bool usedElsewhere READ usedElsewhere NOTIFY changed)

    // The editor sheet: empty while closed, "new" for a new profile, else the edited id.
    Q_PROPERTY(QString editorTarget READ editorTarget NOTIFY editorChanged)

public:
    explicit ProfileSettingsSectionModel(QObject *parent = nullptr);

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);
    ProfileFileInbox *inbox() const { return m_inbox; }
    void setInbox(ProfileFileInbox *inbox);

    QString shownID() const { return m_shownID; }
    void setShownID(const QString &id);
    // The shown profile: the picked one while it exists, else the one in use.
    NetworkProfile shown() const;
    ProfileRows *chips() const { return m_chips; }
    int shownIndex() const;
    bool canAddProfile() const;

    QString shownProfile() const { return shown().rawValue; }
    QString shownTitle() const { return shown().title(); }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString symbol() const { return m_symbol; }
    bool renaming() const { return m_renaming; }
    void setRenaming(bool renaming);
    QString namePlaceholder() const;
    bool inUse() const;
    bool keepsRules() const { return shown().hasRules(); }
    bool removable() const { return !shown().isBuiltIn(); }
    QString removeTitle() const;

    QString newAppsDetail() const;
    int mode() const;
    QStringList newAppsAnchors() const;
    bool showsDecideForMe() const;
    bool showsApple() const;
    bool appleOn() const;
    bool appleLocked() const;
    QString appleDetail() const;
    QString ruleCounts() const;
    bool showsThisNetwork() const;
    QString thisNetworkTitle() const;
    bool usedHere() const;
    bool usedElsewhere() const;

    QString editorTarget() const { return m_editorTarget; }

    // A symbol picked in the header: saved at once with whatever the name field holds.
    Q_INVOKABLE void pickSymbol(const QString &symbol);
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void useNow();
    // The file name offered when the shown profile is exported.
    Q_INVOKABLE QString exportFileName() const;
    // Writes the shown profile's file; failures end the export silently.
    Q_INVOKABLE bool exportProfile(const QString &path);
    Q_INVOKABLE void removeShown();
    Q_INVOKABLE void setMode(int mode);
    Q_INVOKABLE void setAllowsApple(bool allowed);
    Q_INVOKABLE void setUsedHere(bool on);
    Q_INVOKABLE void setUsedElsewhere(bool on);
    Q_INVOKABLE void openRules();
    Q_INVOKABLE void newProfile();
    Q_INVOKABLE void editShown();
    Q_INVOKABLE void editorClosed();
    Q_INVOKABLE void importFile(const QString &path);

Q_SIGNALS:
    void contextChanged();
    void changed();
    void headerChanged();
    void editorChanged();

private:
    TrafficStore *store() const;
    void update();
    void takeAddingRequest();
    void loadHeader();
    void openEditor(const QString &target);

    QPointer<ApprovalContext> m_context;
    QPointer<ProfileFileInbox> m_inbox;
    QString m_shownID;
    ProfileRows *m_chips;
    QString m_name;
    QString m_symbol;
    bool m_renaming = false;
    QString m_editorTarget;
    // What the header last showed of the stored profile, to notice changes made elsewhere.
    NetworkProfile m_headerProfile;
    QString m_storedTitle;
    QString m_storedSymbol;
};

} // namespace zoradur
