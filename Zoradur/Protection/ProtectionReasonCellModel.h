#pragma once

#include "FilterModel/ProtectionDetail.h"
#include "ProtectionViewServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// Why Protection blocked one connection, for the row that shows it: the kind as a tag, the
// list or agent-guard rule that matched, the explanation, and letting the site through.
class ProtectionReasonCellModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ProtectionViewServices *services READ services WRITE setServices NOTIFY
                   servicesChanged REQUIRED)
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString list READ list WRITE setList NOTIFY changed)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(QString tag READ tag NOTIFY changed)
    // Tracker tags are drawn in the info colour, all others in the warning colour.
    Q_PROPERTY(bool tracker READ tracker NOTIFY changed)
    Q_PROPERTY(QString listText READ listText NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString allowTip READ allowTip NOTIFY changed)

public:
    enum class Kind { Malware, Phishing, Scam, Threat, Tracker, AgentGuard };
    Q_ENUM(Kind)

    explicit ProtectionReasonCellModel(QObject *parent = nullptr);

    ProtectionViewServices *services() const { return m_services; }
    void setServices(ProtectionViewServices *services);

    const ProtectionDetail &detail() const { return m_detail; }
    void setDetail(const ProtectionDetail &detail);
    Kind kind() const;
    void setKind(Kind kind);
    QString list() const { return m_detail.list; }
    void setList(const QString &list);
    QString host() const { return m_detail.host; }
    void setHost(const QString &host);

    QString tag() const;
    bool tracker() const { return m_detail.kind == ProtectionDetail::Kind::tracker; }
    QString listText() const;
    QString explanation() const;
    QString allowTip() const;

    // "Allow site": no Protection list or rule applies to the host from now on. Does nothing
    // while the traffic store is gone.
    Q_INVOKABLE void allowSite();

Q_SIGNALS:
    void servicesChanged();
    void changed();

private:
    QPointer<ProtectionViewServices> m_services;
    ProtectionDetail m_detail;
};

} // namespace zoradur
