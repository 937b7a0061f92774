#pragma once

#include "ProfileEditorState.h"
#include "ProfileRows.h"

#include "Approvals/ApprovalContext.h"
#include "Profiles/ProfileRuleCandidate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class TrafficStore;

// The profile editor sheet: creates a profile or edits one. Every control changes only the
// sheet's state; Save (or Remove) writes one new settings record through the traffic store.
class ProfileEditorSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    // The edited profile's id; empty for a new profile.
    Q_PROPERTY(QString profileID READ profileID WRITE setProfileID NOTIFY contextChanged)

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY changed)
    Q_PROPERTY(bool copying READ copying WRITE setCopying NOTIFY changed)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool apple READ apple WRITE setApple NOTIFY changed)
    Q_PROPERTY(int vpn READ vpn WRITE setVpn NOTIFY changed)
    Q_PROPERTY(bool useHere READ useHere WRITE setUseHere NOTIFY changed)
    Q_PROPERTY(bool useElsewhere READ useElsewhere WRITE setUseElsewhere NOTIFY changed)
    Q_PROPERTY(bool pickingAllow READ pickingAllow WRITE setPickingAllow NOTIFY changed)
    Q_PROPERTY(bool showRules READ showRules WRITE setShowRules NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

    Q_PROPERTY(bool isNew READ isNew NOTIFY contextChanged)
    Q_PROPERTY(bool hasRules READ hasRules NOTIFY contextChanged)
    Q_PROPERTY(bool removable READ removable NOTIFY contextChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString editedTitle READ editedTitle NOTIFY changed)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY contextChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY contextChanged)
    Q_PROPERTY(QString firstSectionTitle READ firstSectionTitle NOTIFY contextChanged)
    Q_PROPERTY(QString modeDetail READ modeDetail NOTIFY changed)
    Q_PROPERTY(bool showsApple READ showsApple CONSTANT)
    Q_PROPERTY(bool appleLocked READ appleLocked NOTIFY changed)
    Q_PROPERTY(QString appleDetail READ appleDetail NOTIFY changed)
    Q_PROPERTY(QString vpnDetail READ vpnDetail NOTIFY changed)
    Q_PROPERTY(QVariantList vpnOptions READ vpnOptions NOTIFY changed)
    Q_PROPERTY(QVariantList copySourceOptions READ copySourceOptions NOTIFY changed)
    Q_PROPERTY(int sourceIndex READ sourceIndex WRITE setSourceIndex NOTIFY changed)
    Q_PROPERTY(QString copyNote READ copyNote NOTIFY changed)
    Q_PROPERTY(QString rulesSummary READ rulesSummary NOTIFY changed)
    Q_PROPERTY(zoradur::ProfileRows *candidates READ candidates CONSTANT)
    Q_PROPERTY(bool hasCandidates READ hasCandidates NOTIFY changed)
    Q_PROPERTY(QString pickerHeader READ pickerHeader NOTIFY changed)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY changed)
    Q_PROPERTY(bool showsThisNetwork READ showsThisNetwork NOTIFY changed)
    Q_PROPERTY(QString thisNetworkTitle READ thisNetworkTitle NOTIFY changed)
    Q_PROPERTY(QString thisNetworkDetail READ thisNetworkDetail NOTIFY changed)
    Q_PROPERTY(zoradur::ProfileRows *remembered READ remembered CONSTANT)
    Q_PROPERTY(QString elsewhereDetail READ elsewhereDetail NOTIFY changed)
    Q_PROPERTY(QString networksFooter READ networksFooter NOTIFY changed)

public:
    explicit ProfileEditorSheetModel(QObject *parent = nullptr);

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);
    QString profileID() const;
    void setProfileID(const QString &id);

    const ProfileEditorState &state() const { return m_state; }

    QString name() const { return m_state.name; }
    void setName(const QString &name);
    QString symbol() const { return m_state.symbol; }
    void setSymbol(const QString &symbol);
    bool copying() const { return m_state.start == ProfileEditorState::Start::copy; }
    void setCopying(bool copying);
    int mode() const { return int(m_state.mode); }
    void setMode(int mode);
    bool apple() const { return m_state.apple; }
    void setApple(bool apple);
    int vpn() const { return int(m_state.vpn); }
    void setVpn(int vpn);
    bool useHere() const { return m_state.useHere; }
    void setUseHere(bool on);
    bool useElsewhere() const { return m_state.useElsewhere; }
    void setUseElsewhere(bool on);
    bool pickingAllow() const { return m_state.pickingAllow; }
    void setPickingAllow(bool allow);
    bool showRules() const { return m_state.showRules; }
    void setShowRules(bool show);
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    QString error() const { return m_error; }

    bool isNew() const { return !m_state.profile; }
    bool hasRules() const;
    bool removable() const;
    QString title() const;
    QString editedTitle() const;
    QString namePlaceholder() const;
    QString primaryTitle() const;
    QString firstSectionTitle() const;
    QString modeDetail() const;
    bool showsApple() const;
    bool appleLocked() const;
    QString appleDetail() const;
    QString vpnDetail() const;
    QStringList vpnChoices() const;
    QStringList copySourceTitles() const;
    QVariantList vpnOptions() const { return pickerOptions(vpnChoices()); }
    QVariantList copySourceOptions() const { return pickerOptions(copySourceTitles()); }
    int sourceIndex() const;
    void setSourceIndex(int index);
    QString copyNote() const;
    QString rulesSummary() const;
    ProfileRows *candidates() const { return m_candidates; }
    bool hasCandidates() const { return !m_loadedCandidates.isEmpty(); }
    QString pickerHeader() const;
    int pickedCount() const;
    bool showsThisNetwork() const;
    QString thisNetworkTitle() const;
    QString thisNetworkDetail() const;
    ProfileRows *remembered() const { return m_remembered; }
    QString elsewhereDetail() const;
    QString networksFooter() const;

    // Each time the sheet is shown.
    Q_INVOKABLE void load();
    // True when the sheet may close; otherwise `error` says why nothing was written.
    Q_INVOKABLE bool save();
    Q_INVOKABLE bool remove();
    Q_INVOKABLE void setChecked(const QString &id, bool on);
    Q_INVOKABLE void clearPicked();
    Q_INVOKABLE void forget(const QString &key);

Q_SIGNALS:
    void contextChanged();
    void changed();

private:
    TrafficStore *store() const;
    CurrentNetwork network() const;
    void setStart(bool copying);
    // Sets a field of the state and says so, when it changes.
    template<typename T>
    void assign(T &field, const T &value);
    void update();
    void refreshLists();

    QPointer<ApprovalContext> m_context;
    ProfileEditorState m_state;
    QList<ProfileRuleCandidate> m_loadedCandidates;
    QString m_search;
    QString m_error;
    ProfileRows *m_candidates;
    ProfileRows *m_remembered;
};

} // namespace zoradur
