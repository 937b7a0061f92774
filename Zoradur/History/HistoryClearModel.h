#pragma once

#include "FilterControl/HistoryForgetting.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// The "Clear" menu of a history: the range picked waits for the person's confirmation, then
// the chosen kinds are cleared through the running stores. A result notice fades after four
// seconds; a failure stays until the next clear.
class HistoryClearModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::HistoryForgetting *forgetting MEMBER m_forgetting NOTIFY forgettingChanged
                   REQUIRED)
    // The histories' name inside the texts ("site history").
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    // The kinds cleared, by their raw names; every kind unless set.
    Q_PROPERTY(QStringList kinds READ kinds WRITE setKinds NOTIFY kindsChanged)
    Q_PROPERTY(QString tip READ tip NOTIFY subjectChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY pendingChanged)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY pendingChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    enum class Range { LastHour, Today, Everything };
    Q_ENUM(Range)

    static constexpr int noticeLifetime = 4000; // milliseconds

    explicit HistoryClearModel(QObject *parent = nullptr);

    QString subject() const { return m_subject; }
    void setSubject(const QString &subject);
    QStringList kinds() const;
    void setKinds(const QStringList &kinds);
    QString tip() const;
    bool confirming() const { return m_pending.has_value(); }
    QString confirmationTitle() const;
    QString notice() const { return m_notice; }
    bool noticeFades() const { return m_noticeTimer.isActive(); }

    // A menu item: asks to confirm clearing that range.
    Q_INVOKABLE void ask(zoradur::HistoryClearModel::Range range);
    // The confirmation's "Clear": clears the range asked for.
    Q_INVOKABLE void confirm();
    // The confirmation went away without clearing.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void forgettingChanged();
    void subjectChanged();
    void kindsChanged();
    void pendingChanged();
    void noticeChanged();

private:
    void setPending(std::optional<HistoryRange> range);
    void setNotice(const QString &notice);

    HistoryForgetting *m_forgetting = nullptr;
    QString m_subject;
    QSet<HostHistoryKind> m_kinds;
    std::optional<HistoryRange> m_pending;
    QString m_notice;
    QTimer m_noticeTimer;
};

} // namespace zoradur
