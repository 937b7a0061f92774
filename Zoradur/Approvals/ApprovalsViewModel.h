#pragma once

#include "ApprovalContext.h"
#include "ApprovalLines.h"
#include "ApprovalSnapshot.h"
#include "FilterModel/ApprovalDuration.h"
#include "GoalPresetList.h"
#include "Kit/MenuChoices.h"
#include "Kit/SegmentOption.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// The approvals window's state and answers: the snapshot of what waits (worked out again
// whenever the approval center, the decider or the settings change), the ids the window has
// shown since it opened (its paging), the "Applies to" scope, the "Allow all" confirmation,
// the goal question, and every answer, each one call into the filter controller or the
// approval center. The window makes a new one each time it opens.
class ApprovalsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY
                   contextChanged REQUIRED)
    // Header.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool paged READ paged NOTIFY changed)
    // Goal question.
    Q_PROPERTY(bool askGoal READ askGoal NOTIFY changed)
    Q_PROPERTY(QString goalHeading READ goalHeading NOTIFY changed)
    Q_PROPERTY(QString goalDetail READ goalDetail NOTIFY changed)
    Q_PROPERTY(zoradur::GoalPresetList *presets READ presets CONSTANT)
    Q_PROPERTY(QString ownGoal READ ownGoal WRITE setOwnGoal NOTIFY ownGoalChanged)
    Q_PROPERTY(bool canUseOwnGoal READ canUseOwnGoal NOTIFY ownGoalChanged)
    Q_PROPERTY(bool offersOwnKey READ offersOwnKey NOTIFY changed)
    // Paging and the decider's progress.
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool dotsAsBar READ dotsAsBar NOTIFY changed)
    Q_PROPERTY(double barFraction READ barFraction NOTIFY changed)
    Q_PROPERTY(QList<int> dots READ dots NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(int decidingCount READ decidingCount NOTIFY changed)
    Q_PROPERTY(QString decidingText READ decidingText NOTIFY changed)
    // The card of the current item.
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY changed)
    Q_PROPERTY(QString currentID READ currentID NOTIFY changed)
    Q_PROPERTY(bool currentIsGroup READ currentIsGroup NOTIFY changed)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
    Q_PROPERTY(QString cardSubtitle READ cardSubtitle NOTIFY changed)
    Q_PROPERTY(QString featureSymbol READ featureSymbol NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    Q_PROPERTY(QString iconPath READ iconPath NOTIFY changed)
    Q_PROPERTY(zoradur::ApprovalLines *warnings READ warnings CONSTANT)
    Q_PROPERTY(zoradur::ApprovalLines *description READ description CONSTANT)
    Q_PROPERTY(zoradur::ApprovalLines *identity READ identity CONSTANT)
    Q_PROPERTY(bool showsIdentity READ showsIdentity NOTIFY changed)
    Q_PROPERTY(bool unknownApp READ unknownApp NOTIFY changed)
    Q_PROPERTY(QString unknownText READ unknownText CONSTANT)
    Q_PROPERTY(int scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QList<QObject *> scopeOptions READ scopeOptions CONSTANT)
    Q_PROPERTY(QString scopeHelp READ scopeHelp NOTIFY changed)
    // The answer row.
    Q_PROPERTY(bool showsLeftButton READ showsLeftButton NOTIFY changed)
    Q_PROPERTY(bool leftDecides READ leftDecides NOTIFY changed)
    Q_PROPERTY(QString leftTitle READ leftTitle NOTIFY changed)
    Q_PROPERTY(QString leftSymbol READ leftSymbol NOTIFY changed)
    Q_PROPERTY(QString leftHelp READ leftHelp NOTIFY changed)
    Q_PROPERTY(zoradur::MenuChoices *allowChoices READ allowChoices CONSTANT)
    Q_PROPERTY(zoradur::MenuChoices *blockChoices READ blockChoices CONSTANT)
    Q_PROPERTY(QString allowMenuHelp READ allowMenuHelp NOTIFY changed)
    Q_PROPERTY(QString blockMenuHelp READ blockMenuHelp NOTIFY changed)
    // "Allow all" confirmation.
    Q_PROPERTY(bool confirmingAllowAll READ confirmingAllowAll NOTIFY allowAllChanged)
    Q_PROPERTY(QString allowAllTitle READ allowAllTitle NOTIFY allowAllChanged)
    Q_PROPERTY(QString allowAllMessage READ allowAllMessage NOTIFY allowAllChanged)

public:
    // Seconds "Copied" stays on the agent button.
    static constexpr double copiedSeconds = 2.0;

    explicit ApprovalsViewModel(QObject *parent = nullptr);
    ~ApprovalsViewModel() override;

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);

    const ApprovalSnapshot &snapshot() const { return m_snapshot; }
    const QSet<QString> &seen() const { return m_seen; }

    QString title() const;
    bool paged() const { return m_snapshot.total >= 2; }
    bool askGoal() const { return m_snapshot.askGoal; }
    QString goalHeading() const;
    QString goalDetail() const;
    GoalPresetList *presets() const { return m_presets; }
    const QString &ownGoal() const { return m_ownGoal; }
    void setOwnGoal(const QString &goal);
    bool canUseOwnGoal() const;
    bool offersOwnKey() const;
    int index() const { return m_snapshot.index; }
    int total() const { return m_snapshot.total; }
    bool dotsAsBar() const { return ProgressDots::isBar(m_snapshot.total); }
    double barFraction() const { return ProgressDots::barFraction(index(), total()); }
    // ProgressDots::Dot values, one per place.
    QList<int> dots() const;
    QString positionText() const { return ProgressDots::accessibleText(index(), total()); }
    int decidingCount() const;
    QString decidingText() const;

    bool hasCurrent() const { return m_snapshot.current.has_value(); }
    QString currentID() const { return hasCurrent() ? m_snapshot.current->id() : QString(); }
    bool currentIsGroup() const { return hasCurrent() && m_snapshot.current->isGroup(); }
    QString cardTitle() const;
    QString cardSubtitle() const;
    QString featureSymbol() const;
    QString iconName() const;
    QString iconPath() const;
    ApprovalLines *warnings() const { return m_warnings; }
    ApprovalLines *description() const { return m_description; }
    ApprovalLines *identity() const { return m_identity; }
    bool showsIdentity() const;
    bool unknownApp() const;
    QString unknownText() const { return ApprovalCardText::unknownApp(); }
    int scope() const { return int(m_scope); }
    void setScope(int scope);
    QList<QObject *> scopeOptions() const;
    QString scopeHelp() const;

    bool showsLeftButton() const { return m_snapshot.items.size() >= 2; }
    bool leftDecides() const { return m_snapshot.canDecide; }
    QString leftTitle() const;
    QString leftSymbol() const;
    QString leftHelp() const;
    MenuChoices *allowChoices() const { return m_allowChoices; }
    MenuChoices *blockChoices() const { return m_blockChoices; }
    QString allowMenuHelp() const;
    QString blockMenuHelp() const;

    bool confirmingAllowAll() const { return m_allowAll.has_value(); }
    QString allowAllTitle() const;
    QString allowAllMessage() const;
    bool copied() const { return m_copied.has_value(); }

    // The faces of the split buttons: Allow or Block for good.
    Q_INVOKABLE void allow();
    Q_INVOKABLE void block();
    // A caret menu's row, by its action id.
    Q_INVOKABLE void choose(bool allow, const QString &action);
    // Closes without answering; the requested item is forgotten.
    Q_INVOKABLE void notNow();
    Q_INVOKABLE void confirmAllowAll();
    Q_INVOKABLE void cancelAllowAll();
    // The goal question.
    Q_INVOKABLE void choosePreset(int index);
    Q_INVOKABLE void useOwnGoal();
    Q_INVOKABLE void submitOwnGoal();
    Q_INVOKABLE void skipGoal();
    Q_INVOKABLE void useOwnKey();
    // "Decide the rest for me" or "Ask your agent".
    Q_INVOKABLE void leftButton();
    // The timer's step: "Copied" goes back to "Ask your agent" (a monotonic reading).
    void tick(double now);

Q_SIGNALS:
    void contextChanged();
    void changed();
    void ownGoalChanged();
    void scopeChanged();
    void allowAllChanged();
    // The window should close: nothing waits any more, "Not now", or "Use your own key…".
    void dismissRequested();

private:
    void refresh();
    void pendingChanged();
    void answerGroup(const ApprovalGroup &group, bool allow, ApprovalDuration duration);
    void answerSite(const PendingApproval &approval, bool allow, ApprovalDuration duration);
    void saveGoal(const QString &goal);
    void decideRest();
    void askAgent();
    QString activeProfile() const;
    QString profileTitle() const;

    QPointer<ApprovalContext> m_context;
    ApprovalSnapshot m_snapshot;
    QSet<QString> m_seen;
    ApprovalAnswer::Scope m_scope = ApprovalAnswer::Scope::domain;
    std::optional<QList<PendingApproval>> m_allowAll;
    QString m_ownGoal;
    // Until when "Copied" shows (a monotonic reading), or the failure shown in its place.
    std::optional<double> m_copied;
    std::optional<QString> m_copyFailure;
    bool m_pendingEmpty = true;
    GoalPresetList *m_presets;
    ApprovalLines *m_warnings;
    ApprovalLines *m_description;
    ApprovalLines *m_identity;
    MenuChoices *m_allowChoices;
    MenuChoices *m_blockChoices;
    QList<SegmentOption *> m_scopeOptions;
    QTimer m_copiedTimer;
};

} // namespace zoradur
