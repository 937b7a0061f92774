#pragma once

#include "FilterControl/DestinationHistory.h"
#include "FilterControl/DestinationHistoryStore.h"
#include "Traffic/TrafficStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class Pasteboard;

// The past 30 days of one app's sites in its panel: each site's traffic and days, recording
// switched on or off for this app alone, copying or forgetting a site, and forgetting the
// app's whole history.
class DestinationHistorySectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::DestinationHistoryStore *history READ history WRITE setHistory NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::Pasteboard *pasteboard MEMBER m_pasteboard NOTIFY inputsChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY inputsChanged REQUIRED)
    // The ids of the app's traffic rows; the rows themselves come from the store.
    Q_PROPERTY(QList<QString> ids READ ids WRITE setIds NOTIFY inputsChanged)
    Q_PROPERTY(bool all READ all WRITE setAll NOTIFY changed)
    Q_PROPERTY(bool recorded READ isRecordedApp WRITE setRecordedApp NOTIFY changed)
    Q_PROPERTY(QString switchTip READ switchTip NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString showAllText READ showAllText NOTIFY changed)

public:
    struct Kind
    {
        bool browser = false;
        bool system = false;
        bool operator==(const Kind &) const = default;
    };

    // One listed site as the view draws it.
    struct Row
    {
        QString host;
        QString label;
        QString stats;
        QString bytes;
        double barWidth = 4;
        // The country of an address host.
        std::optional<QString> country;
        bool operator==(const Row &) const = default;
    };

    static constexpr qsizetype fewRows = 6;
    // "Show all" lists at most this many, whatever the count on its button says.
    static constexpr qsizetype manyRows = 50;

    explicit DestinationHistorySectionModel(QObject *parent = nullptr);

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    DestinationHistoryStore *history() const { return m_history; }
    void setHistory(DestinationHistoryStore *history);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QStringList ids() const { return m_ids; }
    void setIds(const QStringList &ids);
    bool all() const { return m_all; }
    void setAll(bool all);

    Kind appKind() const { return appKind(members()); }
    bool isRecordedApp() const;
    void setRecordedApp(bool on);
    QString switchTip() const;
    QVariantList rows() const;
    QString emptyText() const;
    // Empty while there are too few sites for the button.
    QString showAllText() const;

    Q_INVOKABLE void copyHost(const QString &host) const;
    Q_INVOKABLE void forgetApp();

    // A browser when any member's id is a browser's; part of the system only when every
    // member's owner (else bundle) and executable are.
    [[nodiscard]] static Kind appKind(const QList<AppTraffic> &members);
    [[nodiscard]] static bool isRecorded(const std::optional<DestinationHistorySettings> &stored,
                                         const QString &name, Kind kind);
    [[nodiscard]] static DestinationHistorySettings
    withRecorded(const std::optional<DestinationHistorySettings> &stored, const QString &name,
                 Kind kind, bool on);
    // The first six totals, or the first fifty while all are shown.
    [[nodiscard]] static QList<Row> rowsOf(const QList<DestinationTotal> &totals, bool all);
    [[nodiscard]] static double barWidth(quint64 bytes, quint64 largest);

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    QList<AppTraffic> members() const;
    QList<DestinationTotal> totals() const;
    std::optional<DestinationHistorySettings> stored() const;

    QPointer<TrafficStore> m_store;
    QPointer<DestinationHistoryStore> m_history;
    QPointer<Pasteboard> m_pasteboard;
    QString m_name;
    QStringList m_ids;
    bool m_all = false;
};

} // namespace zoradur
