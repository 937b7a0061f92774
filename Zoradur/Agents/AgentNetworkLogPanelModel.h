#pragma once

#include "AgentHostTableModel.h"
#include "AgentSessionListModel.h"
#include "Agents/AgentLogEntry.h"
#include "Models/Date.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

class AgentNetworkLogStore;
class Pasteboard;
class WorkspaceNavigation;

// The History page's agent network log: the runs of the chosen period in a column, one of them
// in detail with its destinations (all, or those to review), and a copy of it as Markdown.
// Selected by a click or by the popover line's request, which it takes when it appears and
// whenever a new one comes; it never clears the request. Reads the log and writes nothing to it.
class AgentNetworkLogPanelModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Agents/AgentNetworkLogStore.h")
    Q_MOC_INCLUDE("Shell/Pasteboard.h")
    Q_MOC_INCLUDE("Shell/WorkspaceNavigation.h")
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zoradur::AgentNetworkLogStore *log READ log WRITE setLog NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::Pasteboard *pasteboard MEMBER m_pasteboard NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY changed)
    Q_PROPERTY(bool hasVisible READ hasVisible NOTIFY changed)
    Q_PROPERTY(zoradur::AgentSessionListModel *sessions READ sessions CONSTANT)
    Q_PROPERTY(zoradur::AgentHostTableModel *hosts READ hosts CONSTANT)
    Q_PROPERTY(bool onlyReview READ onlyReview WRITE setOnlyReview NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool showingDataInfo READ showingDataInfo WRITE setShowingDataInfo NOTIFY
                   showingDataInfoChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "Mar 1, 2026 9:15 AM – 10:15 AM · ↑ 2.1 MB  ↓ 5 KB".
    Q_PROPERTY(QString spanLine READ spanLine NOTIFY changed)
    Q_PROPERTY(QString cwd READ cwd NOTIFY changed)
    Q_PROPERTY(bool hasGroups READ hasGroups NOTIFY changed)
    Q_PROPERTY(QString unmatchedNote READ unmatchedNote NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY changed)
    Q_PROPERTY(bool showsAllHostsButton READ showsAllHostsButton NOTIFY changed)

public:
    static constexpr int copiedMilliseconds = 2000;

    explicit AgentNetworkLogPanelModel(QObject *parent = nullptr);

    // Whether a run belongs in the column: it overlaps the period (a running run lasting until
    // `now`), runs, or is the selected one.
    [[nodiscard]] static bool isVisible(const AgentLogEntry &entry,
                                        const std::optional<DateInterval> &interval,
                                        const std::optional<QUuid> &selected, Date now);
    // "3 hosts · ↑ 2.1 MB · running", or the start instead of "running".
    [[nodiscard]] static QString rowSummary(const AgentLogEntry &entry, const QLocale &locale,
                                            const QTimeZone &zone);
    [[nodiscard]] static QString spanText(const AgentLogEntry &entry, const QLocale &locale,
                                          const QTimeZone &zone);
    // The groups of the detail, only the destinations to review when asked.
    [[nodiscard]] static AgentHostTableModel::Groups groups(const AgentLogEntry &entry,
                                                            bool onlyReview);

    AgentNetworkLogStore *log() const;
    void setLog(AgentNetworkLogStore *log);
    WorkspaceNavigation *navigation() const;
    void setNavigation(WorkspaceNavigation *navigation);
    // The period of the History page; without one every run is listed.
    void setInterval(const std::optional<DateInterval> &interval);

    bool hasEntries() const { return !m_entries.isEmpty(); }
    bool hasVisible() const { return m_shown.has_value(); }
    AgentSessionListModel *sessions() const { return m_sessions; }
    AgentHostTableModel *hosts() const { return m_hosts; }
    bool onlyReview() const { return m_onlyReview; }
    void setOnlyReview(bool onlyReview);
    bool copied() const { return m_copied; }
    bool showingDataInfo() const { return m_showingDataInfo; }
    void setShowingDataInfo(bool showing);
    const std::optional<QUuid> &selected() const { return m_selected; }
    const std::optional<AgentLogEntry> &shownEntry() const { return m_shown; }

    QString title() const;
    QString spanLine() const;
    QString cwd() const;
    bool hasGroups() const { return m_hosts->rowCount() > 0; }
    QString unmatchedNote() const;
    QString emptyText() const;
    QString emptySymbol() const;
    bool showsAllHostsButton() const;

    Q_INVOKABLE void select(int row);
    // Puts the shown run's Markdown report on the clipboard, "Copied" for two seconds.
    Q_INVOKABLE void copyMarkdown();
    void takeRequest();

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void inputsChanged();
    void changed();
    void copiedChanged();
    void showingDataInfoChanged();

private:
    void refresh();

    QPointer<AgentNetworkLogStore> m_log;
    QPointer<WorkspaceNavigation> m_navigation;
    Pasteboard *m_pasteboard = nullptr;
    std::optional<DateInterval> m_interval;
    std::optional<QUuid> m_selected;
    bool m_onlyReview = false;
    bool m_copied = false;
    bool m_showingDataInfo = false;
    QList<AgentLogEntry> m_entries;
    std::optional<AgentLogEntry> m_shown;
    AgentSessionListModel *m_sessions;
    AgentHostTableModel *m_hosts;
};

} // namespace zoradur
