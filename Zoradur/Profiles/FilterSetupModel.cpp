#include "FilterSetupModel.h"

#include "ProfileRows.h"

#include "Approvals/ApprovalCenter.h"
#include "FilterControl/FilterController.h"
#include "Traffic/TrafficStore.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

FilterSetupModel::FilterSetupModel(QObject *parent)
    : QObject(parent)
    , m_buttons(new ProfileRows({"kind", "action", "title", "symbol", "style", "prominent",
                                 "isDefault", "isCancel", "enabled"},
                                this))
{ }

void FilterSetupModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (m_context) {
        m_context->parts().filter.disconnect(this);
        m_context->parts().approvals.disconnect(this);
    }
    m_context = context;
    if (m_context) {
        FilterController &filter = m_context->parts().filter;
        for (auto signal :
             {&FilterController::activeChanged, &FilterController::busyChanged,
              &FilterController::awaitingApprovalChanged, &FilterController::failureChanged,
              &FilterController::missingEntitlementChanged})
            connect(&filter, signal, this, &FilterSetupModel::update);
        connect(&m_context->parts().approvals, &ApprovalCenter::unreachableChanged, this,
                &FilterSetupModel::update);
    }
    Q_EMIT contextChanged();
    update();
}

void FilterSetupModel::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    update();
}

void FilterSetupModel::setForced(int forced)
{
    const std::optional<FilterSetup::Phase> phase =
        forced >= 0 && forced <= int(FilterSetup::Phase::off)
        ? std::optional(FilterSetup::Phase(forced))
        : std::nullopt;
    if (phase == m_forced)
        return;
    m_forced = phase;
    update();
}

FilterSetupInputs FilterSetupModel::inputs() const
{
    if (!m_context)
        return {};
    const FilterController &filter = m_context->parts().filter;
    return {filter.filterAvailable(),
            filter.missingEntitlement(),
            filter.awaitingApproval(),
            filter.isActive(),
            filter.busy(),
            filter.failure(),
            m_context->parts().approvals.unreachable()};
}

int FilterSetupModel::phase() const
{
    return int(FilterSetup::phase(inputs(), m_forced));
}

QString FilterSetupModel::headline() const
{
    return FilterSetup::headline(FilterSetup::Phase(phase()));
}

QString FilterSetupModel::detail() const
{
    return FilterSetup::detail(FilterSetup::Phase(phase()), inputs().failure);
}

bool FilterSetupModel::detailIsFailure() const
{
    return phase() == int(FilterSetup::Phase::failed);
}

bool FilterSetupModel::headlineShield() const
{
    return m_compact || phase() == int(FilterSetup::Phase::unsignedCopy);
}

bool FilterSetupModel::positive() const
{
    return FilterSetup::cardAccent(inputs()) == FilterSetup::Accent::positive;
}

int FilterSetupModel::defaultAction() const
{
    for (const FilterSetup::Item &item :
         FilterSetup::buttons(FilterSetup::Phase(phase()), m_compact, inputs().busy)) {
        if (item.isDefault && item.enabled)
            return int(item.action);
    }
    return -1;
}

bool FilterSetupModel::cancels() const
{
    const QList<FilterSetup::Item> row =
        FilterSetup::buttons(FilterSetup::Phase(phase()), m_compact, inputs().busy);
    return std::any_of(row.cbegin(), row.cend(),
                       [](const FilterSetup::Item &item) { return item.isCancel; });
}

void FilterSetupModel::update()
{
    QList<QVariantMap> rows;
    for (const FilterSetup::Item &item :
         FilterSetup::buttons(FilterSetup::Phase(phase()), m_compact, inputs().busy)) {
        rows.append({{u"kind"_s, int(item.kind)},
                     {u"action"_s, int(item.action)},
                     {u"title"_s, item.title},
                     {u"symbol"_s, item.symbol},
                     {u"style"_s, int(item.style)},
                     {u"prominent"_s, item.prominent},
                     {u"isDefault"_s, item.isDefault},
                     {u"isCancel"_s, item.isCancel},
                     {u"enabled"_s, item.enabled}});
    }
    m_buttons->setRows(std::move(rows));
    Q_EMIT changed();
}

void FilterSetupModel::turnOn()
{
    if (!m_context)
        return;
    const TrafficStore &store = m_context->parts().store;
    m_context->parts().filter.activate(
        {store.preferences(), store.budgetReached(), store.quotaReachedApps(), store.isMetered()});
}

void FilterSetupModel::turnOff()
{
    if (m_context)
        m_context->parts().filter.turnOff();
}

void FilterSetupModel::setSwitch(bool on)
{
    if (on)
        turnOn();
    else
        turnOff();
    // The switch shows the controller's state, not the click.
    update();
}

bool FilterSetupModel::act(int action)
{
    switch (FilterSetup::Action(action)) {
    case FilterSetup::Action::turnOn:
    case FilterSetup::Action::tryAgain:
        turnOn();
        return false;
    case FilterSetup::Action::turnOff:
        turnOff();
        return false;
    case FilterSetup::Action::done:
    case FilterSetup::Action::close:
    case FilterSetup::Action::notNow:
        break;
    }
    return true;
}

void FilterSetupModel::removeFilter()
{
    if (!m_context)
        return;
    const QPointer<FilterSetupModel> self(this);
    FilterController *filter = &m_context->parts().filter;
    filter->remove([self, filter](FilterController::RemovalResult result) {
        if (!self)
            return;
        self->m_removalNotice = FilterController::removalText(result, filter->failure());
        Q_EMIT self->changed();
    });
}

} // namespace zoradur
