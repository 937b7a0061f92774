#pragma once

#include "AppRowText.h"
#include "AppRuleWrites.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

class AppListContext;
struct AppTraffic;

// The details of the one app row that is open: its 15-minute choices, its processes, the
// application it belongs to, the system download service it is, the command-line tool's
// path, its key and how its bytes split. Read again at every tick while open.
class AppRowDetails : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app list")
    Q_PROPERTY(QString appId READ appId NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QList<int> processIDs READ processIDs NOTIFY changed)
    Q_PROPERTY(QString ownerTitle READ ownerTitle NOTIFY changed)
    Q_PROPERTY(QString ownerPath READ ownerPath NOTIFY changed)
    Q_PROPERTY(QString serviceDetail READ serviceDetail NOTIFY changed)
    Q_PROPERTY(QString downloadsText READ downloadsText NOTIFY changed)
    Q_PROPERTY(bool downloadsAccent READ downloadsAccent NOTIFY changed)
    Q_PROPERTY(QString toolTitle READ toolTitle NOTIFY changed)
    Q_PROPERTY(QString executablePath READ executablePath NOTIFY changed)
    Q_PROPERTY(QString receivedText READ receivedText NOTIFY changed)
    Q_PROPERTY(QString sentText READ sentText NOTIFY changed)
    Q_PROPERTY(QString trafficTip READ trafficTip NOTIFY changed)
    Q_PROPERTY(bool allowEnabled READ allowEnabled NOTIFY changed)
    Q_PROPERTY(QString allowTip READ allowTip NOTIFY changed)
    Q_PROPERTY(bool blockEnabled READ blockEnabled NOTIFY changed)
    Q_PROPERTY(QString blockTip READ blockTip NOTIFY changed)

public:
    explicit AppRowDetails(AppListContext &context, QObject *parent = nullptr);

    // Reads the app again; none: nothing is open.
    void update(const std::optional<AppTraffic> &app);

    QString appId() const { return m_values.appId; }
    QString name() const { return m_values.name; }
    QList<int> processIDs() const { return m_values.processIDs; }
    QString ownerTitle() const { return m_values.ownerTitle; }
    QString ownerPath() const { return m_values.ownerPath; }
    QString serviceDetail() const { return m_values.serviceDetail; }
    QString downloadsText() const { return m_values.downloads.text; }
    bool downloadsAccent() const { return m_values.downloads.hasApps; }
    QString toolTitle() const { return m_values.toolTitle; }
    QString executablePath() const { return m_values.executablePath; }
    QString receivedText() const { return m_values.receivedText; }
    QString sentText() const { return m_values.sentText; }
    QString trafficTip() const { return m_values.trafficTip; }
    bool allowEnabled() const { return m_values.allow.enabled; }
    QString allowTip() const { return m_values.allow.tip; }
    bool blockEnabled() const { return m_values.block.enabled; }
    QString blockTip() const { return m_values.block.tip; }

Q_SIGNALS:
    void changed();

private:
    struct Values
    {
        QString appId;
        QString name;
        QList<int> processIDs;
        QString ownerTitle;
        QString ownerPath;
        QString serviceDetail;
        AppRowText::DownloadsLine downloads;
        QString toolTitle;
        QString executablePath;
        QString receivedText;
        QString sentText;
        QString trafficTip;
        AppRuleWrites::TemporaryChoice allow;
        AppRuleWrites::TemporaryChoice block;
        bool operator==(const Values &) const = default;
    };

    AppListContext &m_context;
    Values m_values;
};

} // namespace zoradur
