#pragma once

#include "FilterModel/FilterEvent.h"
#include "ProtectionViewServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zoradur {

// The popover's line about the newest Protection block of the last hour (trackers left out):
// who was blocked from which host, the agent behind it, and how many such blocks there are.
// It leads to the blocked connections.
class ProtectionMenuLineModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ProtectionViewServices *services READ services WRITE setServices NOTIFY
                   servicesChanged REQUIRED)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "Blocked <who> → <host>", and the same split at its first " · ", whose second part is
    // drawn lighter.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString leadingText READ leadingText NOTIFY changed)
    Q_PROPERTY(QString trailingText READ trailingText NOTIFY changed)
    // The block's notice title: the tip and the spoken name.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString agentLabel READ agentLabel NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    struct Line
    {
        bool shown = false;
        QString text;
        QString leadingText;
        QString trailingText;
        QString title;
        QString agentLabel;
        int count = 0;

        bool operator==(const Line &) const = default;
    };

    // From the monitor's recent blocks, newest first, with the names of app keys.
    [[nodiscard]] static Line make(const QList<FilterEvent> &recent,
                                   const std::function<QString(const QString &app)> &appName);

    explicit ProtectionMenuLineModel(QObject *parent = nullptr);

    ProtectionViewServices *services() const { return m_services; }
    void setServices(ProtectionViewServices *services);

    bool shown() const { return m_line.shown; }
    QString text() const { return m_line.text; }
    QString leadingText() const { return m_line.leadingText; }
    QString trailingText() const { return m_line.trailingText; }
    QString title() const { return m_line.title; }
    QString agentLabel() const { return m_line.agentLabel; }
    int count() const { return m_line.count; }

    // Opens the blocked connections of every day.
    Q_INVOKABLE void open();

Q_SIGNALS:
    void servicesChanged();
    void changed();

private:
    void refresh();

    QPointer<ProtectionViewServices> m_services;
    Line m_line;
};

} // namespace zoradur
