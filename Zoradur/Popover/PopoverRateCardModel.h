#pragma once

#include "Models/Date.h"
#include "Models/UserDefaults.h"
#include "Traffic/TrafficStore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

class Calendar;

// One of the two rate cards at the top of the popover's Overview: the current download or
// upload rate, the last minute of it and what moved on this network since its count started.
class PopoverRateCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::UserDefaults *defaults READ defaults WRITE setDefaults NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(bool download READ download WRITE setDownload NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(QString number READ number NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    Q_PROPERTY(QList<qreal> history READ history NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString since READ since NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    Q_PROPERTY(QString tip READ tip NOTIFY inputsChanged)

public:
    struct RateParts
    {
        QString number;
        QString unit;

        bool operator==(const RateParts &) const = default;
    };

    explicit PopoverRateCardModel(QObject *parent = nullptr);

    // A formatted rate cut at its first space, empty pieces dropped: the number ("—" when there
    // is none) and the unit (the rest, when there is one).
    [[nodiscard]] static RateParts split(const QString &formatted);
    // "since 3 Dec": the day the network's count started, as the locale orders day and month.
    [[nodiscard]] static QString sinceText(Date start, const Calendar &calendar);
    // "1.2 GB received, since 3 Dec"; without a start, the total alone.
    [[nodiscard]] static QString accessibleLabel(bool download, const QString &total,
                                                 const QString &since);

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    UserDefaults *defaults() const { return m_defaults; }
    void setDefaults(UserDefaults *defaults);
    bool download() const { return m_download; }
    void setDownload(bool download);

    QString number() const { return rate().number; }
    QString unit() const { return rate().unit; }
    QList<qreal> history() const;
    QString total() const;
    // Empty while the count's start is unknown.
    QString since() const;
    QString accessibleLabel() const { return accessibleLabel(m_download, total(), since()); }
    QString tip() const;

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    RateParts rate() const;

    QPointer<TrafficStore> m_store;
    QPointer<UserDefaults> m_defaults;
    bool m_download = true;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_defaultsConnection;
};

} // namespace zoradur
