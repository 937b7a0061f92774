#pragma once

#include "ProtectionViewServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class FilterController;
class TrafficStore;

// The popover footer's count of today's blocks: shown while the filter is on (or with a fixed
// sample count), and followed as the journal takes in new events and as the day turns.
class RecentBlocksButtonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ProtectionViewServices *services READ services WRITE setServices NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::FilterController *filtering READ filtering WRITE setFiltering NOTIFY
                   inputsChanged REQUIRED)
    // A fixed count to show instead of the journal's; -1 for none.
    Q_PROPERTY(int sampleCount READ sampleCount WRITE setSampleCount NOTIFY inputsChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit RecentBlocksButtonModel(QObject *parent = nullptr);

    ProtectionViewServices *services() const { return m_services; }
    void setServices(ProtectionViewServices *services);
    FilterController *filtering() const { return m_filtering; }
    void setFiltering(FilterController *filtering);
    int sampleCount() const { return m_sampleCount; }
    void setSampleCount(int count);

    bool shown() const;
    // None while the button is not shown.
    std::optional<qint64> count() const;
    QString label() const;
    // "· 3 blocked today", "· nothing blocked today".
    [[nodiscard]] static QString labelFor(qint64 count);

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    QPointer<ProtectionViewServices> m_services;
    QPointer<FilterController> m_filtering;
    int m_sampleCount = -1;
    // Today's count starts over at midnight without any event.
    QTimer m_dayTurn;
};

} // namespace zoradur
