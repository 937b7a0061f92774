#include "NewAppPolicyMenuModel.h"

#include "FilterControl/FilterController.h"
#include "Kit/Theme.h"
#include "Platform/PlatformTraits.h"
#include "Profiles/NetworkProfile.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

// --- Rows ---

NewAppModeRows::NewAppModeRows(QObject *parent)
    : QAbstractListModel(parent)
{ }

void NewAppModeRows::setCurrent(NewAppMode current)
{
    if (current == m_current)
        return;
    m_current = current;
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {CurrentRole});
}

int NewAppModeRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(RawValues<NewAppMode>::table.size());
}

QVariant NewAppModeRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NewAppMode mode = RawValues<NewAppMode>::table[index.row()].first;
    switch (role) {
    case SymbolRole:
        return NewAppModes::symbol(mode);
    case TitleRole:
        return NewAppModes::title(mode);
    case ShortLineRole:
        return NewAppModes::shortLine(mode);
    case DetailRole:
        return NewAppModes::detail(mode);
    case TintRole:
        return NewAppModes::color(mode);
    case CurrentRole:
        return mode == m_current;
    case AccessibleLabelRole:
        return NewAppPolicy::title(NewAppModes::policy(mode));
    default:
        return {};
    }
}

QHash<int, QByteArray> NewAppModeRows::roleNames() const
{
    return {{SymbolRole, "symbol"},   {TitleRole, "title"},
            {ShortLineRole, "shortLine"}, {DetailRole, "detail"},
            {TintRole, "tint"},       {CurrentRole, "current"},
            {AccessibleLabelRole, "accessibleLabel"}};
}

// --- The menu ---

NewAppPolicyMenuModel::NewAppPolicyMenuModel(QObject *parent)
    : QObject(parent)
    , m_modes(new NewAppModeRows(this))
{ }

void NewAppPolicyMenuModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (m_context) {
        disconnect(&m_context->parts().store, nullptr, this, nullptr);
        disconnect(&m_context->parts().filter, nullptr, this, nullptr);
    }
    m_context = context;
    Q_EMIT contextChanged();
    if (!context)
        return;
    // A profile switch or a change made anywhere else shows at once.
    connect(&context->parts().store, &TrafficStore::preferencesChanged, this,
            &NewAppPolicyMenuModel::refresh);
    connect(&context->parts().filter, &FilterController::activeChanged, this,
            &NewAppPolicyMenuModel::refresh);
    refresh();
}

void NewAppPolicyMenuModel::refresh()
{
    m_modes->setCurrent(current());
    Q_EMIT changed();
}

QString NewAppPolicyMenuModel::activeProfile() const
{
    return m_context ? m_context->parts().store.preferences().profile.rawValue : QString();
}

bool NewAppPolicyMenuModel::unrestricted() const
{
    return activeProfile() == NetworkProfile::unrestricted.rawValue;
}

NewAppMode NewAppPolicyMenuModel::current() const
{
    return m_context ? NewAppModes::of(m_context->parts().store.preferences().currentNewAppMode())
                     : NewAppMode::allow;
}

QString NewAppPolicyMenuModel::capsuleSymbol() const
{
    return unrestricted() ? u"globe"_s : NewAppModes::symbol(current());
}

QString NewAppPolicyMenuModel::capsuleTitle() const
{
    return unrestricted() ? tr("Unrestricted") : NewAppModes::title(current());
}

QColor NewAppPolicyMenuModel::capsuleColor() const
{
    return unrestricted() ? Theme::secondaryText() : NewAppModes::color(current());
}

QString NewAppPolicyMenuModel::hoverTip() const
{
    return unrestricted() ? tr("Unrestricted allows every app. Switch to Essentials or Work to "
                               "choose how new apps are treated.")
                          : NewAppModes::detail(current());
}

QString NewAppPolicyMenuModel::header() const
{
    return tr("New apps in %1").arg(NetworkProfile{activeProfile()}.title());
}

bool NewAppPolicyMenuModel::showsAppleSoftware() const
{
    return PlatformTraits::hasAppleSoftware;
}

bool NewAppPolicyMenuModel::allowsApple() const
{
    return m_context && m_context->parts().store.preferences().allowsApple(activeProfile());
}

bool NewAppPolicyMenuModel::filterActive() const
{
    return m_context && m_context->parts().filter.isActive();
}

void NewAppPolicyMenuModel::choose(int row)
{
    const auto &table = RawValues<NewAppMode>::table;
    if (!m_context || row < 0 || row >= int(table.size()))
        return;
    const NewAppPolicy::Mode mode = NewAppModes::policy(table[row].first);
    m_context->parts().store.modifyPreferences([mode](SavedPreferences &preferences) {
        preferences.setNewAppMode(preferences.profile.rawValue, mode);
    });
}

void NewAppPolicyMenuModel::setAllowsApple(bool allowed)
{
    if (!m_context)
        return;
    m_context->parts().store.modifyPreferences([allowed](SavedPreferences &preferences) {
        preferences.setAllowsApple(preferences.profile.rawValue, allowed);
    });
}

void NewAppPolicyMenuModel::openFilterSettings()
{
    if (m_context)
        m_context->parts().navigation.openSettings(u"filteronoff"_s);
}

} // namespace zoradur
