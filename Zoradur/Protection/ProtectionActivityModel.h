#pragma once

#include "FilterControl/ProtectionActivity.h"
#include "ProtectionViewServices.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class FilterController;

// The Protection blocks of the last seven days for the activity popover and the history: one
// row per day with its bar, its labels and what a screen reader says, and the sums over the
// week. Worked out from the filter's journal whenever it changes.
class ProtectionActivityModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ProtectionViewServices *services READ services WRITE setServices NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::FilterController *filtering READ filtering WRITE setFiltering NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY inputsChanged)
    // Only events from `from` (included) to `to` (excluded) count, and only the days that
    // overlap them are shown; invalid dates for the whole week.
    Q_PROPERTY(QDateTime from READ from WRITE setFrom NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime to READ to WRITE setTo NOTIFY inputsChanged)
    Q_PROPERTY(int sum READ sum NOTIFY activityChanged)
    Q_PROPERTY(QString sumText READ sumText NOTIFY activityChanged)
    Q_PROPERTY(int threats READ threats NOTIFY activityChanged)
    Q_PROPERTY(int trackers READ trackers NOTIFY activityChanged)
    Q_PROPERTY(int agentGuard READ agentGuard NOTIFY activityChanged)
    Q_PROPERTY(double frameHeight READ frameHeight NOTIFY inputsChanged)
    Q_PROPERTY(double barWidth READ barWidth NOTIFY inputsChanged)

public:
    enum Role {
        DateRole = Qt::UserRole + 1,
        TotalRole,
        LabelRole,
        AccessibleLabelRole,
        AccessibleValueRole,
        EmptyRole,
        CompactPathRole,
        ThreatsPathRole,
        TrackersPathRole,
        AgentGuardPathRole,
    };
    Q_ENUM(Role)

    explicit ProtectionActivityModel(QObject *parent = nullptr);

    ProtectionViewServices *services() const { return m_services; }
    void setServices(ProtectionViewServices *services);
    FilterController *filtering() const { return m_filtering; }
    void setFiltering(FilterController *filtering);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    QDateTime from() const { return m_from; }
    void setFrom(const QDateTime &from);
    QDateTime to() const { return m_to; }
    void setTo(const QDateTime &to);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const ProtectionActivity &activity() const { return m_activity; }
    int sum() const;
    // "Recorded blocks · 12".
    QString sumText() const;
    int threats() const;
    int trackers() const;
    int agentGuard() const;
    double frameHeight() const;
    double barWidth() const;

    // Reads the journal again at the clock's time.
    Q_INVOKABLE void refresh();
    // A count in the person's locale.
    Q_INVOKABLE QString countText(int count) const;

    [[nodiscard]] static QString recordedBlocks(qint64 count, const QLocale &locale = QLocale());

Q_SIGNALS:
    void inputsChanged();
    void activityChanged();

private:
    QPointer<ProtectionViewServices> m_services;
    QPointer<FilterController> m_filtering;
    bool m_compact = false;
    QDateTime m_from;
    QDateTime m_to;
    ProtectionActivity m_activity;
    qint64 m_peak = 1;
    Calendar m_calendar = Calendar::current();
};

} // namespace zoradur
