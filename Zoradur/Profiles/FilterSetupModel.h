#pragma once

#include "FilterSetup.h"
#include "ProfileRows.h"

#include "Approvals/ApprovalContext.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The filter card of Settings, the set-up view (full in a sheet, compact in the footer's
// popover) and removing the filter: what they show is worked out afresh from the filter
// controller whenever it changes, and every action is one call into it.
class FilterSetupModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    // A phase shown whatever the controller says (previews); -1 for none.
    Q_PROPERTY(int forced READ forced WRITE setForced NOTIFY changed)

    Q_PROPERTY(int phase READ phase NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool detailIsFailure READ detailIsFailure NOTIFY changed)
    Q_PROPERTY(bool headlineShield READ headlineShield NOTIFY changed)
    Q_PROPERTY(zoradur::ProfileRows *buttons READ buttons CONSTANT)
    // What Return does (-1: nothing), and whether Escape closes the view.
    Q_PROPERTY(int defaultAction READ defaultAction NOTIFY changed)
    Q_PROPERTY(bool cancels READ cancels NOTIFY changed)

    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool positive READ positive NOTIFY changed)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
    Q_PROPERTY(QString cardDetail READ cardDetail NOTIFY changed)
    Q_PROPERTY(bool cardDetailIsFailure READ cardDetailIsFailure NOTIFY changed)
    Q_PROPERTY(bool switchOn READ switchOn NOTIFY changed)
    Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY changed)

    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
    Q_PROPERTY(bool removeEnabled READ removeEnabled NOTIFY changed)
    Q_PROPERTY(QString removalNotice READ removalNotice NOTIFY changed)

public:
    explicit FilterSetupModel(QObject *parent = nullptr);

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    int forced() const { return m_forced ? int(*m_forced) : -1; }
    void setForced(int forced);

    FilterSetupInputs inputs() const;
    int phase() const;
    QString headline() const;
    QString detail() const;
    bool detailIsFailure() const;
    bool headlineShield() const;
    ProfileRows *buttons() const { return m_buttons; }
    int defaultAction() const;
    bool cancels() const;

    bool active() const { return inputs().active; }
    bool positive() const;
    QString cardTitle() const { return FilterSetup::cardTitle(inputs()); }
    QString cardDetail() const { return FilterSetup::cardDetail(inputs()); }
    bool cardDetailIsFailure() const { return FilterSetup::cardDetailIsFailure(inputs()); }
    bool switchOn() const { return FilterSetup::cardSwitchOn(inputs()); }
    bool switchEnabled() const { return FilterSetup::cardSwitchEnabled(inputs()); }

    bool canRemove() const { return inputs().available; }
    bool removeEnabled() const { return canRemove() && !inputs().busy; }
    QString removalNotice() const { return m_removalNotice; }

    // Starts the filter with the settings, budgets and metering as they are now.
    Q_INVOKABLE void turnOn();
    Q_INVOKABLE void turnOff();
    // The card's switch: on starts the filter, off stops it; nothing else.
    Q_INVOKABLE void setSwitch(bool on);
    // A button of the set-up view; true when the view closes.
    Q_INVOKABLE bool act(int action);
    Q_INVOKABLE void removeFilter();

Q_SIGNALS:
    void contextChanged();
    void changed();

private:
    void update();

    QPointer<ApprovalContext> m_context;
    bool m_compact = false;
    std::optional<FilterSetup::Phase> m_forced;
    ProfileRows *m_buttons;
    QString m_removalNotice;
};

} // namespace zoradur
