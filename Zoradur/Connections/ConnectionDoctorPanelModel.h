#pragma once

#include "Doctor/ConnectionDoctor.h"
#include "Shell/WorkspaceNavigation.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// The "Why can't it connect?" panel: the typed address, the check in progress and the last
// report as the panel shows it. Without a doctor the panel shows but cannot check.
class ConnectionDoctorPanelModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation READ navigation WRITE setNavigation
                   NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool running READ running NOTIFY reportChanged)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY reportChanged)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    Q_PROPERTY(bool allClear READ allClear NOTIFY reportChanged)
    Q_PROPERTY(QString verdictText READ verdictText NOTIFY reportChanged)
    Q_PROPERTY(QString next READ next NOTIFY reportChanged)
    Q_PROPERTY(QString blockTitle READ blockTitle NOTIFY reportChanged)
    Q_PROPERTY(bool regionBlock READ regionBlock NOTIFY reportChanged)
    Q_PROPERTY(QUrl statusPage READ statusPage NOTIFY reportChanged)
    Q_PROPERTY(bool hasStatusPage READ hasStatusPage NOTIFY reportChanged)

public:
    enum Role { LayerRole = Qt::UserRole + 1, TitleRole, StatusRole, DetailRole, LabelRole };
    enum class Status { Ok, Warning, Failed, Skipped };
    Q_ENUM(Status)

    // How long an open request waits, so the panel has been placed, before it takes the focus.
    static constexpr int focusDelay = 250;

    explicit ConnectionDoctorPanelModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    // None leaves "Check" disabled.
    void setDoctor(ConnectionDoctor *doctor);

    const QString &target() const { return m_target; }
    void setTarget(const QString &target);
    QString app() const;
    void setApp(const QString &app);
    bool running() const { return m_running; }
    bool canCheck() const;
    bool hasReport() const { return m_report.has_value(); }
    bool allClear() const;
    QString verdictText() const { return m_report ? verdictText(m_report->verdict) : QString(); }
    QString next() const { return m_report ? m_report->next : QString(); }
    QString blockTitle() const;
    bool regionBlock() const;
    // The status page of the worst outage, when there is one and no block, and it is https.
    QUrl statusPage() const;
    bool hasStatusPage() const { return !statusPage().isEmpty(); }

    Q_INVOKABLE void run();

    [[nodiscard]] static QString verdictText(const QString &verdict);
    [[nodiscard]] static std::optional<ServiceStatus> outage(const DoctorReport &report);
    [[nodiscard]] static bool allClear(const DoctorReport &report);
    [[nodiscard]] static QString stateLabel(DoctorStep::Status status);

    // Records a block the check found; nothing does so before the service watch exists.
    std::function<void(const NetworkBlock &block)> recordBlock;

Q_SIGNALS:
    void inputsChanged();
    void targetChanged();
    void appChanged();
    void reportChanged();
    // The address field should take the keyboard focus.
    void focusRequested();

private:
    void takeOpenRequest();

    QPointer<WorkspaceNavigation> m_navigation;
    ConnectionDoctor *m_doctor = nullptr;
    QString m_target;
    bool m_running = false;
    std::optional<DoctorReport> m_report;
    QTimer m_focusTimer;
};

} // namespace zoradur
