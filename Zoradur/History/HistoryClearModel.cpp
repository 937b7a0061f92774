#include "HistoryClearModel.h"

#include "HistoryChangeText.h"
#include "Models/RawValue.h"

#include <QCoreApplication>

namespace zoradur {

namespace {

QString menuText(const char *text)
{
    return QCoreApplication::translate("HistoryClearMenu", text);
}

} // namespace

HistoryClearModel::HistoryClearModel(QObject *parent)
    : QObject(parent)
    , m_kinds(allHostHistoryKinds())
{
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(noticeLifetime);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] { setNotice(QString()); });
}

void HistoryClearModel::setSubject(const QString &subject)
{
    if (subject == m_subject)
        return;
    m_subject = subject;
    Q_EMIT subjectChanged();
    Q_EMIT pendingChanged();
}

QStringList HistoryClearModel::kinds() const
{
    QStringList names;
    for (const auto &[kind, raw] : RawValues<HostHistoryKind>::table) {
        if (m_kinds.contains(kind))
            names.append(rawValue(kind));
    }
    return names;
}

void HistoryClearModel::setKinds(const QStringList &names)
{
    QSet<HostHistoryKind> kinds;
    for (const QString &name : names) {
        if (const std::optional<HostHistoryKind> kind = fromRawValue<HostHistoryKind>(name))
            kinds.insert(*kind);
    }
    if (kinds == m_kinds)
        return;
    m_kinds = std::move(kinds);
    Q_EMIT kindsChanged();
}

QString HistoryClearModel::tip() const
{
    return menuText("Remove the last hour, today or everything from %1").arg(m_subject);
}

QString HistoryClearModel::confirmationTitle() const
{
    if (!m_pending)
        return QString();
    switch (*m_pending) {
    case HistoryRange::hour:
        return menuText("Clear the last hour of %1?").arg(m_subject);
    case HistoryRange::today:
        return menuText("Clear today’s %1?").arg(m_subject);
    case HistoryRange::all:
        return menuText("Clear all %1?").arg(m_subject);
    }
    return QString();
}

void HistoryClearModel::ask(Range range)
{
    switch (range) {
    case Range::LastHour:
        return setPending(HistoryRange::hour);
    case Range::Today:
        return setPending(HistoryRange::today);
    case Range::Everything:
        return setPending(HistoryRange::all);
    }
}

void HistoryClearModel::confirm()
{
    const std::optional<HistoryRange> range = m_pending;
    setPending(std::nullopt);
    if (!range || !m_forgetting)
        return;
    const HistoryEraser::Outcome outcome = m_forgetting->erase(*range, m_kinds);
    if (const auto *change = std::get_if<HistoryChange>(&outcome)) {
        setNotice(historyChangeText(*change));
        m_noticeTimer.start();
    } else {
        m_noticeTimer.stop();
        setNotice(historyClearFailureText(std::get<HistoryEraseFailure>(outcome)));
    }
}

void HistoryClearModel::cancel()
{
    setPending(std::nullopt);
}

void HistoryClearModel::setPending(std::optional<HistoryRange> range)
{
    if (range == m_pending)
        return;
    m_pending = range;
    Q_EMIT pendingChanged();
}

void HistoryClearModel::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

} // namespace zoradur
