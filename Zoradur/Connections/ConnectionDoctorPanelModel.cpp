#include "ConnectionDoctorPanelModel.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("ConnectionDoctorPanel", text);
}

// Blanks and tabs, not line breaks: a pasted address keeps its own lines.
QString trimmedOfBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

ConnectionDoctorPanelModel::ConnectionDoctorPanelModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(focusDelay);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] {
        Q_EMIT focusRequested();
        if (m_navigation)
            m_navigation->setDoctorRequest(std::nullopt);
    });
}

int ConnectionDoctorPanelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_report ? 0 : int(m_report->steps.size());
}

QVariant ConnectionDoctorPanelModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_report)
        return {};
    const DoctorStep &step = m_report->steps.at(index.row());
    switch (role) {
    case LayerRole:
        return step.layer;
    case TitleRole:
        return step.layerTitle.isEmpty() ? step.layer : step.layerTitle;
    case StatusRole:
        return QVariant::fromValue(Status(int(step.status)));
    case DetailRole:
        return step.detail;
    case LabelRole:
        return stateLabel(step.status);
    default:
        return {};
    }
}

QHash<int, QByteArray> ConnectionDoctorPanelModel::roleNames() const
{
    return {{LayerRole, "layer"},
            {TitleRole, "layerTitle"},
            {StatusRole, "status"},
            {DetailRole, "detail"},
            {LabelRole, "stateLabel"}};
}

void ConnectionDoctorPanelModel::setNavigation(WorkspaceNavigation *navigation)
{
    if (navigation == m_navigation)
        return;
    if (m_navigation)
        disconnect(m_navigation, nullptr, this, nullptr);
    m_navigation = navigation;
    if (m_navigation) {
        connect(m_navigation, &WorkspaceNavigation::doctorAppChanged, this,
                &ConnectionDoctorPanelModel::appChanged);
        connect(m_navigation, &WorkspaceNavigation::doctorRequestChanged, this,
                &ConnectionDoctorPanelModel::takeOpenRequest);
        takeOpenRequest();
    }
    Q_EMIT inputsChanged();
    Q_EMIT appChanged();
}

void ConnectionDoctorPanelModel::setDoctor(ConnectionDoctor *doctor)
{
    m_doctor = doctor;
    Q_EMIT reportChanged();
}

void ConnectionDoctorPanelModel::takeOpenRequest()
{
    // A new request restarts the wait; a cleared one ends it.
    if (m_navigation && m_navigation->doctorRequest())
        m_focusTimer.start();
    else
        m_focusTimer.stop();
}

void ConnectionDoctorPanelModel::setTarget(const QString &target)
{
    if (target == m_target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
    Q_EMIT reportChanged();
}

QString ConnectionDoctorPanelModel::app() const
{
    return m_navigation ? m_navigation->doctorApp().value_or(QString()) : QString();
}

void ConnectionDoctorPanelModel::setApp(const QString &app)
{
    if (m_navigation)
        m_navigation->setDoctorApp(app.isEmpty() ? std::nullopt : std::optional<QString>(app));
}

bool ConnectionDoctorPanelModel::canCheck() const
{
    return m_doctor && !m_running && !trimmedOfBlanks(m_target).isEmpty();
}

void ConnectionDoctorPanelModel::run()
{
    if (!canCheck())
        return;
    const QString target = trimmedOfBlanks(m_target);
    const std::optional<QString> app =
        m_navigation ? m_navigation->doctorApp() : std::optional<QString>();
    beginResetModel();
    m_running = true;
    m_report.reset();
    endResetModel();
    Q_EMIT reportChanged();
    m_doctor->run(target, app, this, [this](const DoctorReport &report) {
        beginResetModel();
        m_report = report;
        m_running = false;
        endResetModel();
        Q_EMIT reportChanged();
        if (report.block && recordBlock)
            recordBlock(*report.block);
    });
}

bool ConnectionDoctorPanelModel::allClear() const
{
    return m_report && allClear(*m_report);
}

QString ConnectionDoctorPanelModel::blockTitle() const
{
    if (!m_report || !m_report->block)
        return {};
    return m_report->block->state == NetworkBlock::State::regionUnavailable
               ? translated(QT_TRANSLATE_NOOP("ConnectionDoctorPanel", "Not available in your region"))
               : translated(QT_TRANSLATE_NOOP("ConnectionDoctorPanel", "Blocked here"));
}

bool ConnectionDoctorPanelModel::regionBlock() const
{
    return m_report && m_report->block
           && m_report->block->state == NetworkBlock::State::regionUnavailable;
}

QUrl ConnectionDoctorPanelModel::statusPage() const
{
    if (!m_report || m_report->block)
        return {};
    const std::optional<ServiceStatus> worst = outage(*m_report);
    if (!worst)
        return {};
    // The page comes from an outside feed: only a web address is opened.
    const QUrl page(worst->page);
    return page.isValid() && page.scheme() == u"https"_s && !page.host().isEmpty() ? page : QUrl();
}

QString ConnectionDoctorPanelModel::verdictText(const QString &verdict)
{
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, verdict);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (end > start)
            sentences.append(verdict.sliced(start, end - start));
        start = end;
    }
    if (sentences.size() < 2)
        return verdict;
    static const QString marks = u".!?。！？؟"_s;
    QStringList parts;
    for (qsizetype i = 0; i + 1 < sentences.size(); ++i) {
        QString sentence = sentences.at(i).trimmed();
        while (!sentence.isEmpty() && marks.contains(sentence.front()))
            sentence.remove(0, 1);
        while (!sentence.isEmpty() && marks.contains(sentence.back()))
            sentence.chop(1);
        parts.append(sentence);
    }
    parts.append(sentences.constLast());
    return parts.join(u" — "_s);
}

std::optional<ServiceStatus> ConnectionDoctorPanelModel::outage(const DoctorReport &report)
{
    std::optional<ServiceStatus> worst;
    for (const ServiceStatus &service : report.services.value_or(QList<ServiceStatus>())) {
        // The first listed wins among equals.
        if (service.isAffected() && (!worst || service.state > worst->state))
            worst = service;
    }
    return worst;
}

bool ConnectionDoctorPanelModel::allClear(const DoctorReport &report)
{
    const bool localWarning =
        std::any_of(report.steps.cbegin(), report.steps.cend(), [](const DoctorStep &step) {
            return step.layer == u"Local Network"_s && step.status == DoctorStep::Status::warning;
        });
    return report.passed() && !outage(report) && !localWarning;
}

QString ConnectionDoctorPanelModel::stateLabel(DoctorStep::Status status)
{
    switch (status) {
    case DoctorStep::Status::ok:
        return translated(QT_TRANSLATE_NOOP("ConnectionDoctorPanel", "Passed"));
    case DoctorStep::Status::warning:
        return translated(QT_TRANSLATE_NOOP("ConnectionDoctorPanel", "Worth a look"));
    case DoctorStep::Status::failed:
        return translated(QT_TRANSLATE_NOOP("ConnectionDoctorPanel", "Failed here"));
    case DoctorStep::Status::skipped:
        return translated(QT_TRANSLATE_NOOP("ConnectionDoctorPanel", "Skipped"));
    }
    return {};
}

} // namespace zoradur
