#pragma once

#include "Budgets/BudgetPeriod.h"
#include "Budgets/DataPack.h"
#include "Budgets/NetworkBudgetMode.h"
#include "Traffic/TrafficStore.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// What the usage card shows of the current network: the data used (in the budget period while
// a budget is on, else everything counted here), what it is measured against, how full the
// allowance is, and the note on what the count includes.
class OverviewUsageReading : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY storeChanged REQUIRED)
    Q_PROPERTY(QString value READ value NOTIFY readingChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY readingChanged)
    Q_PROPERTY(bool budgetOn READ budgetOn NOTIFY readingChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY readingChanged)
    Q_PROPERTY(bool allowanceUsed READ allowanceUsed NOTIFY readingChanged)
    Q_PROPERTY(QString countingNote READ countingNote NOTIFY readingChanged)

public:
    // What the count leaves out is noted from a megabyte on.
    static constexpr quint64 notedBytes = 1'000'000;

    struct Reading
    {
        QString value;
        QString detail;
        bool budgetOn = false;
        double fraction = 0;
        bool allowanceUsed = false;
        QString countingNote;

        bool operator==(const Reading &) const = default;
    };

    explicit OverviewUsageReading(QObject *parent = nullptr);

    // The line under the amount: "On this network" without a budget, the pack's size and name
    // while a pack applies, else the budget's limit and period: "of 2.5 GB budget today".
    [[nodiscard]] static QString detailText(NetworkBudgetMode mode,
                                            const std::optional<DataPack> &pack, double limitGB,
                                            BudgetPeriod period,
                                            const QLocale &locale = QLocale());
    // Used bytes over the allowance; an allowance of 0 counts as 1 byte.
    [[nodiscard]] static double usedRatio(quint64 used, quint64 allowance);
    // "Counts Internet traffic only.", then a line for each sizeable share the count leaves out
    // or counts differently.
    [[nodiscard]] static QString countingNoteText(quint64 local, quint64 tunnel,
                                                  quint64 unattributed,
                                                  const QLocale &locale = QLocale());
    [[nodiscard]] static Reading read(const TrafficStore &store);

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);

    QString value() const { return m_reading.value; }
    QString detail() const { return m_reading.detail; }
    bool budgetOn() const { return m_reading.budgetOn; }
    double fraction() const { return m_reading.fraction; }
    bool allowanceUsed() const { return m_reading.allowanceUsed; }
    QString countingNote() const { return m_reading.countingNote; }

Q_SIGNALS:
    void storeChanged();
    void readingChanged();

private:
    void refresh();

    QPointer<TrafficStore> m_store;
    Reading m_reading;
};

} // namespace zoradur
