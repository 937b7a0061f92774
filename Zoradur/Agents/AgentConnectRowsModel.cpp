#include "AgentConnectRowsModel.h"

#include "Kit/SourceBinding.h"

namespace zoradur {

namespace {

AgentConnectRowsModel::Tone toneOf(AgentRowModel::Tone tone)
{
    switch (tone) {
    case AgentRowModel::Tone::error:
        return AgentConnectRowsModel::Tone::Error;
    case AgentRowModel::Tone::attention:
        return AgentConnectRowsModel::Tone::Attention;
    case AgentRowModel::Tone::normal:
        break;
    }
    return AgentConnectRowsModel::Tone::Normal;
}

AgentConnectRowsModel::Control controlOf(AgentRowModel::Control control)
{
    switch (control) {
    case AgentRowModel::Control::spinner:
        return AgentConnectRowsModel::Control::Spinner;
    case AgentRowModel::Control::connected:
        return AgentConnectRowsModel::Control::Connected;
    case AgentRowModel::Control::button:
        break;
    }
    return AgentConnectRowsModel::Control::Button;
}

} // namespace

AgentConnectRowsModel::AgentConnectRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void AgentConnectRowsModel::setStore(AgentConnectStore *store)
{
    if (!rebindSource(this, m_store, store, &AgentConnectStore::changed,
                      &AgentConnectRowsModel::rebuild))
        return;
    rebuild();
    Q_EMIT storeChanged();
}

void AgentConnectRowsModel::rebuild()
{
    QList<AgentRowModel> rows;
    if (m_store) {
        for (const DetectedAgent &agent : m_store->agents()) {
            rows.append({agent, m_store->connection(agent.kind), m_store->busy().contains(agent.kind),
                         m_store->errors().contains(agent.kind)
                             ? std::optional(m_store->errors().value(agent.kind))
                             : std::nullopt,
                         m_store->justConnected().contains(agent.kind)});
        }
    }
    // The same agents in the same order keep their delegates (and their hover and fades).
    const bool sameAgents = std::ranges::equal(rows, m_rows, {}, [](const AgentRowModel &row) {
        return row.agent.kind;
    }, [](const AgentRowModel &row) { return row.agent.kind; });
    if (!sameAgents) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    m_rows = std::move(rows);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int AgentConnectRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AgentConnectRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AgentRowModel &row = m_rows.at(index.row());
    const std::optional<AgentRowModel::Brand> brand = AgentRowModel::brand(row.agent.kind);
    switch (role) {
    case IdentityRole:
        return row.agent.identity();
    case NameRole:
        return row.agent.name;
    case AppPathRole:
        return row.agent.appPath.value_or(QString());
    case LetterRole:
        return row.agent.name.left(1);
    case BrandSymbolRole:
        return brand ? brand->symbol : QString();
    case BrandColorRole:
        return brand ? brand->color : QColor();
    case StatusLineRole:
        return row.statusLine();
    case ToneRole:
        return QVariant::fromValue(toneOf(row.tone()));
    case ControlRole:
        return QVariant::fromValue(controlOf(row.control()));
    case ButtonTitleRole:
        return row.buttonTitle();
    case OffersDisconnectRole:
        return row.offersDisconnect();
    case ConnectedRole:
        return row.isConnected();
    case LastRole:
        return index.row() == m_rows.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> AgentConnectRowsModel::roleNames() const
{
    return {
        {IdentityRole, "identity"},
        {NameRole, "name"},
        {AppPathRole, "appPath"},
        {LetterRole, "letter"},
        {BrandSymbolRole, "brandSymbol"},
        {BrandColorRole, "brandColor"},
        {StatusLineRole, "statusLine"},
        {ToneRole, "tone"},
        {ControlRole, "control"},
        {ButtonTitleRole, "buttonTitle"},
        {OffersDisconnectRole, "offersDisconnect"},
        {ConnectedRole, "connected"},
        {LastRole, "last"},
    };
}

void AgentConnectRowsModel::connectAgent(const QString &identity)
{
    if (m_store)
        m_store->connectAgent(identity);
}

void AgentConnectRowsModel::disconnectAgent(const QString &identity)
{
    if (m_store)
        m_store->disconnectAgent(identity);
}

} // namespace zoradur
