#include "DecideForMeModel.h"

#include "ProfileRows.h"

#include "Approvals/ApprovalAutoDecider.h"
#include "Approvals/ApprovalGoalPreset.h"
#include "Approvals/GoalPresetList.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr ApprovalGoalPreset presetOrder[] = {
    ApprovalGoalPreset::saveData, ApprovalGoalPreset::workOnly, ApprovalGoalPreset::noTelemetry};
constexpr DeciderProvider providerOrder[] = {DeciderProvider::jev, DeciderProvider::luna,
                                             DeciderProvider::apple};

} // namespace

DecideForMeModel::DecideForMeModel(QObject *parent)
    : QObject(parent)
    , m_presets(new GoalPresetList(this))
    , m_log(new ProfileRows({"identity", "title", "reason", "allowed", "action"}, this))
{
    m_goalSave.setSingleShot(true);
    m_goalSave.setInterval(goalSaveDelay);
    connect(&m_goalSave, &QTimer::timeout, this, &DecideForMeModel::saveTypedGoal);
}

DecideForMeModel::~DecideForMeModel() = default;

TrafficStore *DecideForMeModel::store() const
{
    return m_context ? &m_context->parts().store : nullptr;
}

void DecideForMeModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (m_context) {
        m_context->parts().store.disconnect(this);
        m_context->parts().decider.disconnect(this);
    }
    m_context = context;
    if (m_context) {
        connect(&m_context->parts().store, &TrafficStore::preferencesChanged, this,
                &DecideForMeModel::update);
        ApprovalAutoDecider &decider = m_context->parts().decider;
        for (auto signal :
             {&ApprovalAutoDecider::providerChanged, &ApprovalAutoDecider::logChanged,
              &ApprovalAutoDecider::lastErrorChanged, &ApprovalAutoDecider::hasOpenRouterKeyChanged,
              &ApprovalAutoDecider::unavailableReasonChanged})
            connect(&decider, signal, this, &DecideForMeModel::update);
    }
    Q_EMIT contextChanged();
    m_goal = storedGoal(m_profileID);
    m_goalProfile = m_profileID;
    Q_EMIT goalChanged();
    update();
}

void DecideForMeModel::setProfileID(const QString &id)
{
    if (id == m_profileID)
        return;
    // A goal typed for the profile shown until now is kept for that profile, not the new one.
    m_goalSave.stop();
    if (!m_goalProfile.isEmpty() && m_goal != storedGoal(m_goalProfile))
        storeGoal(m_goalProfile, m_goal);
    m_profileID = id;
    m_goalProfile = id;
    m_goal = storedGoal(id);
    Q_EMIT contextChanged();
    Q_EMIT goalChanged();
    update();
}

QString DecideForMeModel::storedGoal(const QString &profile) const
{
    const TrafficStore *traffic = store();
    return traffic && !profile.isEmpty() ? traffic->preferences().goal(profile).value_or(QString())
                                         : QString();
}

void DecideForMeModel::storeGoal(const QString &profile, const QString &text)
{
    if (TrafficStore *traffic = store(); traffic && !profile.isEmpty())
        traffic->modifyPreferences([&](SavedPreferences &p) { p.setGoal(profile, text); });
}

void DecideForMeModel::update()
{
    QList<QVariantMap> rows;
    if (m_context) {
        for (const AutoDecision &decision : m_context->parts().decider.log()) {
            rows.append(
                {{u"identity"_s, decision.identity()},
                 {u"title"_s, decision.title},
                 {u"reason"_s, decision.reason},
                 {u"allowed"_s, decision.allowed},
                 {u"action"_s, decision.allowed ? tr("Block instead") : tr("Allow instead")}});
        }
    }
    m_log->setRows(std::move(rows));
    Q_EMIT changed();
}

bool DecideForMeModel::autoDecides() const
{
    const TrafficStore *traffic = store();
    return traffic && traffic->preferences().autoDecides(m_profileID);
}

void DecideForMeModel::setAutoDecides(bool on)
{
    TrafficStore *traffic = store();
    if (!traffic || m_profileID.isEmpty())
        return;
    if (on && storedGoal(m_profileID).isEmpty()) {
        const ApprovalGoalPreset preset = m_profileID == NetworkProfile::essentials.rawValue
            ? ApprovalGoalPreset::saveData
            : ApprovalGoalPreset::noTelemetry;
        setGoal(ApprovalGoalPresets::goal(preset));
    }
    const QString id = m_profileID;
    traffic->modifyPreferences([&](SavedPreferences &p) { p.setAutoDecides(id, on); });
    if (on && DeciderProviders::needsKey(m_context->parts().decider.provider()) && !hasKey())
        openKeyEditor();
}

bool DecideForMeModel::switchEnabled() const
{
    return NetworkProfile{m_profileID}.hasRules();
}

QString DecideForMeModel::switchTitle() const
{
    return tr("Answer new apps for me in %1").arg(NetworkProfile{m_profileID}.title());
}

QString DecideForMeModel::switchDetail() const
{
    const QString standing =
        tr("Zoradur answers from your goal, and asks you only when it isn’t sure.");
    if (!m_context || !autoDecides())
        return standing;
    const ApprovalAutoDecider &decider = m_context->parts().decider;
    if (const std::optional<QString> reason = decider.unavailableReason())
        return *reason;
    return decider.lastError().value_or(standing);
}

void DecideForMeModel::setGoal(const QString &goal)
{
    if (goal == m_goal)
        return;
    m_goal = goal;
    Q_EMIT goalChanged();
    m_goalSave.stop();
    if (goal != storedGoal(m_goalProfile))
        m_goalSave.start();
}

void DecideForMeModel::saveTypedGoal()
{
    m_goalSave.stop();
    if (m_goal != storedGoal(m_goalProfile))
        storeGoal(m_goalProfile, m_goal);
}

void DecideForMeModel::applyPreset(int index)
{
    if (index < 0 || index >= int(std::size(presetOrder)))
        return;
    m_goalSave.stop();
    m_goal = ApprovalGoalPresets::goal(presetOrder[index]);
    Q_EMIT goalChanged();
    saveTypedGoal();
}

void DecideForMeModel::disappear()
{
    saveTypedGoal();
}

int DecideForMeModel::provider() const
{
    return m_context ? int(m_context->parts().decider.provider()) : 0;
}

void DecideForMeModel::setProvider(int provider)
{
    if (m_context && provider >= 0 && provider < int(std::size(providerOrder)))
        m_context->parts().decider.setProvider(providerOrder[provider]);
}

QStringList DecideForMeModel::providerTitles() const
{
    QStringList titles;
    for (const DeciderProvider provider : providerOrder)
        titles.append(DeciderProviders::title(provider));
    return titles;
}

QString DecideForMeModel::providerDetail() const
{
    return showsKeyButton()
        ? tr("Sends each app’s name, developer and destination to OpenRouter, with your "
             "goal.")
        : tr("Runs on this computer. Nothing leaves it.");
}

bool DecideForMeModel::showsKeyButton() const
{
    return m_context && m_context->parts().decider.provider() != DeciderProvider::apple;
}

bool DecideForMeModel::hasKey() const
{
    return m_context && m_context->parts().decider.hasOpenRouterKey();
}

QString DecideForMeModel::keyButtonTitle() const
{
    return hasKey() ? tr("Change key…") : tr("Add key…");
}

void DecideForMeModel::setEditingKey(bool editing)
{
    if (editing == m_editingKey)
        return;
    m_editingKey = editing;
    // The key never lingers in the field once the popover closes.
    if (!editing)
        m_draftKey.clear();
    Q_EMIT keyChanged();
}

void DecideForMeModel::setDraftKey(const QString &key)
{
    if (key == m_draftKey)
        return;
    m_draftKey = key;
    Q_EMIT keyChanged();
}

void DecideForMeModel::openKeyEditor()
{
    m_draftKey.clear();
    m_editingKey = true;
    Q_EMIT keyChanged();
}

void DecideForMeModel::writeKey(const std::optional<QString> &key)
{
    if (!m_context)
        return;
    m_keyPending = true;
    m_draftKey.clear();
    m_editingKey = false;
    Q_EMIT keyChanged();
    const QPointer<DecideForMeModel> self(this);
    m_context->parts().decider.setOpenRouterKey(key, [self](bool) {
        if (!self)
            return;
        self->m_keyPending = false;
        Q_EMIT self->keyChanged();
        self->update();
    });
}

void DecideForMeModel::saveKey()
{
    if (!m_draftKey.isEmpty())
        writeKey(m_draftKey);
}

void DecideForMeModel::removeKey()
{
    writeKey(std::nullopt);
}

bool DecideForMeModel::showsLog() const
{
    return m_log->count() > 0;
}

QString DecideForMeModel::logSummary() const
{
    return tr("%1 answers so far. Reverse any that were wrong.").arg(m_log->count());
}

void DecideForMeModel::reverse(const QString &identity)
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    ApprovalAutoDecider &decider = m_context->parts().decider;
    for (const AutoDecision &decision : decider.log()) {
        if (decision.identity() == identity) {
            const AutoDecision chosen = decision;
            decider.undo(chosen, *traffic);
            return;
        }
    }
}

} // namespace zoradur
