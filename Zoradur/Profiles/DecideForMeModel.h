#pragma once

#include "Approvals/ApprovalContext.h"
#include "Approvals/GoalPresetList.h"
#include "ProfileRows.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class TrafficStore;

// The decide-for-me card of one profile: its switch and goal (the profile's own), the model
// that decides, the OpenRouter key and the answers given so far (shared by every profile).
// The goal is saved a moment after the last keystroke; the key goes only to the keychain.
class DecideForMeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(QString profileID READ profileID WRITE setProfileID NOTIFY contextChanged)
    Q_PROPERTY(bool autoDecides READ autoDecides WRITE setAutoDecides NOTIFY changed)
    Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY changed)
    Q_PROPERTY(QString switchTitle READ switchTitle NOTIFY changed)
    Q_PROPERTY(QString switchDetail READ switchDetail NOTIFY changed)
    Q_PROPERTY(QString goal READ goal WRITE setGoal NOTIFY goalChanged)
    Q_PROPERTY(zoradur::GoalPresetList *presets READ presets CONSTANT)
    Q_PROPERTY(int provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QVariantList providerOptions READ providerOptions CONSTANT)
    Q_PROPERTY(QString providerDetail READ providerDetail NOTIFY changed)
    Q_PROPERTY(bool showsKeyButton READ showsKeyButton NOTIFY changed)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY changed)
    Q_PROPERTY(QString keyButtonTitle READ keyButtonTitle NOTIFY changed)
    Q_PROPERTY(bool editingKey READ editingKey WRITE setEditingKey NOTIFY keyChanged)
    Q_PROPERTY(QString draftKey READ draftKey WRITE setDraftKey NOTIFY keyChanged)
    // A key is being written to the keychain.
    Q_PROPERTY(bool keyPending READ keyPending NOTIFY keyChanged)
    Q_PROPERTY(bool showsLog READ showsLog NOTIFY changed)
    Q_PROPERTY(QString logSummary READ logSummary NOTIFY changed)
    Q_PROPERTY(zoradur::ProfileRows *log READ log CONSTANT)

public:
    static constexpr int goalSaveDelay = 350;

    explicit DecideForMeModel(QObject *parent = nullptr);
    ~DecideForMeModel() override;

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);
    QString profileID() const { return m_profileID; }
    void setProfileID(const QString &id);

    bool autoDecides() const;
    void setAutoDecides(bool on);
    bool switchEnabled() const;
    QString switchTitle() const;
    QString switchDetail() const;
    QString goal() const { return m_goal; }
    void setGoal(const QString &goal);
    GoalPresetList *presets() const { return m_presets; }
    int provider() const;
    void setProvider(int provider);
    QStringList providerTitles() const;
    QVariantList providerOptions() const { return pickerOptions(providerTitles()); }
    QString providerDetail() const;
    bool showsKeyButton() const;
    bool hasKey() const;
    QString keyButtonTitle() const;
    bool editingKey() const { return m_editingKey; }
    void setEditingKey(bool editing);
    QString draftKey() const { return m_draftKey; }
    void setDraftKey(const QString &key);
    bool keyPending() const { return m_keyPending; }
    bool showsLog() const;
    QString logSummary() const;
    ProfileRows *log() const { return m_log; }

    bool goalSavePending() const { return m_goalSave.isActive(); }
    // The delayed save's step: stores the typed goal when it still differs.
    void saveTypedGoal();

    Q_INVOKABLE void applyPreset(int index);
    Q_INVOKABLE void openKeyEditor();
    Q_INVOKABLE void saveKey();
    Q_INVOKABLE void removeKey();
    Q_INVOKABLE void reverse(const QString &identity);
    // The card leaves the screen: a goal still waiting is stored now.
    Q_INVOKABLE void disappear();

Q_SIGNALS:
    void contextChanged();
    void changed();
    void goalChanged();
    void keyChanged();

private:
    TrafficStore *store() const;
    QString storedGoal(const QString &profile) const;
    void storeGoal(const QString &profile, const QString &text);
    void update();
    void writeKey(const std::optional<QString> &key);

    QPointer<ApprovalContext> m_context;
    QString m_profileID;
    QString m_goal;
    QString m_goalProfile;
    QTimer m_goalSave;
    GoalPresetList *m_presets;
    ProfileRows *m_log;
    bool m_editingKey = false;
    QString m_draftKey;
    bool m_keyPending = false;
};

} // namespace zoradur
