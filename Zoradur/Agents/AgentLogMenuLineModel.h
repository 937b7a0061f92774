#pragma once

#include "AgentIconList.h"
#include "Agents/AgentLogEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class AgentIconPaths;
class AgentNetworkLogStore;
class WorkspaceNavigation;

// The popover's line about the agents running now: who runs, how many hosts they reached and
// what they sent, how many destinations deserve a look, and a click that opens their log on
// the History page. Follows every change of the log; shows nothing while no agent runs.
class AgentLogMenuLineModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("AgentIconPaths.h")
    Q_MOC_INCLUDE("Agents/AgentNetworkLogStore.h")
    Q_MOC_INCLUDE("Shell/WorkspaceNavigation.h")
    Q_PROPERTY(zoradur::AgentNetworkLogStore *log READ log WRITE setLog NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation MEMBER m_navigation NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::AgentIconPaths *iconPaths READ iconPaths WRITE setIconPaths NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString who READ who NOTIFY changed)
    // " · 12 hosts · ", placed between who and the amount in the widest variants.
    Q_PROPERTY(QString hostsPart READ hostsPart NOTIFY changed)
    Q_PROPERTY(QString amount READ amount NOTIFY changed)
    Q_PROPERTY(QString longAmount READ longAmount NOTIFY changed)
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY changed)
    Q_PROPERTY(QString reviewTag READ reviewTag NOTIFY changed)
    Q_PROPERTY(QString tip READ tip NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY changed)
    Q_PROPERTY(zoradur::AgentIconList *icons READ icons CONSTANT)

public:
    // The runs of one agent label ("Claude in T3 Code").
    struct Group
    {
        QString label;
        // The run that started first.
        AgentLogEntry entry;
        qint64 hostCount = 0;
        quint64 sent = 0;
    };

    // What the line says about the running runs (most recently active first).
    struct Line
    {
        QList<Group> groups;
        QString who;
        QString hosts;
        quint64 sent = 0;
        qint64 reviewCount = 0;
    };

    explicit AgentLogMenuLineModel(QObject *parent = nullptr);

    [[nodiscard]] static QList<Group> groups(const QList<AgentLogEntry> &running);
    [[nodiscard]] static Line line(const QList<AgentLogEntry> &running);
    // "Claude in T3 Code · 12 hosts · ↑ 2.1 MB".
    [[nodiscard]] static QString groupLine(const Group &group);
    // The run the click opens: the most recently active one with destinations to review, else
    // the most recently active.
    [[nodiscard]] static const AgentLogEntry *opened(const QList<AgentLogEntry> &running);

    AgentNetworkLogStore *log() const;
    void setLog(AgentNetworkLogStore *log);
    AgentIconPaths *iconPaths() const;
    void setIconPaths(AgentIconPaths *paths);

    bool shown() const { return !m_running.isEmpty(); }
    QString who() const { return m_line.who; }
    QString hostsPart() const;
    QString amount() const;
    QString longAmount() const;
    int reviewCount() const { return int(m_line.reviewCount); }
    QString reviewTag() const;
    QString tip() const;
    QString accessibleName() const;
    QString accessibleValue() const;
    AgentIconList *icons() const { return m_icons; }

    // Opens the log on the History page at the run worth a look.
    Q_INVOKABLE void open();

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    void refresh();

    QPointer<AgentNetworkLogStore> m_log;
    WorkspaceNavigation *m_navigation = nullptr;
    QPointer<AgentIconPaths> m_iconPaths;
    QList<AgentLogEntry> m_running;
    Line m_line;
    AgentIconList *m_icons;
};

} // namespace zoradur
