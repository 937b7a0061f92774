#pragma once

#include "Models/UserDefaults.h"
#include "Traffic/TrafficStore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The live download or upload rate of a rate card and its last minute, read from the traffic
// store at each sample. The rate is written in bits or bytes per second as the "menu.bits"
// default says, and follows a change of it at once.
class OverviewRateReading : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY storeChanged REQUIRED)
    Q_PROPERTY(zoradur::UserDefaults *defaults READ defaults WRITE setDefaults NOTIFY
                       defaultsChanged REQUIRED)
    Q_PROPERTY(bool download READ download WRITE setDownload NOTIFY downloadChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY readingChanged)
    Q_PROPERTY(QList<double> history READ history NOTIFY readingChanged)

public:
    explicit OverviewRateReading(QObject *parent = nullptr);

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    UserDefaults *defaults() const { return m_defaults; }
    void setDefaults(UserDefaults *defaults);
    bool download() const { return m_download; }
    void setDownload(bool download);

    QString rateText() const { return m_rateText; }
    QList<double> history() const { return m_history; }

Q_SIGNALS:
    void storeChanged();
    void defaultsChanged();
    void downloadChanged();
    void readingChanged();

private:
    void refresh();

    QPointer<TrafficStore> m_store;
    QPointer<UserDefaults> m_defaults;
    bool m_download = true;
    QString m_rateText;
    QList<double> m_history;
};

} // namespace zoradur
