#include "NoticeKind.h"

#include "WorkSession.h"

#include <QCoreApplication>

namespace zoradur {

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("NoticeKind", text, comment);
}

} // namespace

QString noticeTitle(const WorkSession &session, NoticeKind kind)
{
    const QString name = session.displayTitle();
    if (session.project) {
        const QString &project = *session.project;
        switch (kind) {
        case NoticeKind::rateLimited:
            return tr("%1 is rate-limited in %2").arg(name, project);
        case NoticeKind::waiting:
            return tr("%1 is waiting for you in %2").arg(name, project);
        case NoticeKind::networkLost:
            return tr("%1 lost the network in %2").arg(name, project);
        case NoticeKind::quiet:
            return tr("%1 went quiet in %2").arg(name, project);
        case NoticeKind::finished:
            return tr("%1 finished in %2").arg(name, project);
        case NoticeKind::failed:
            return tr("%1 stopped with an error in %2").arg(name, project);
        case NoticeKind::stopped:
            return tr("%1 stopped in %2").arg(name, project);
        }
    }
    switch (kind) {
    case NoticeKind::rateLimited:
        return tr("%1 is rate-limited").arg(name);
    case NoticeKind::waiting:
        return tr("%1 is waiting for you").arg(name);
    case NoticeKind::networkLost:
        return tr("%1 lost the network").arg(name);
    case NoticeKind::quiet:
        return tr("%1 went quiet").arg(name);
    case NoticeKind::finished:
        return tr("%1 finished").arg(name);
    case NoticeKind::failed:
        return tr("%1 stopped with an error").arg(name);
    case NoticeKind::stopped:
        return tr("%1 stopped").arg(name);
    }
    return name;
}

QString backgroundTasksText(qint64 count)
{
    if (count == 1)
        return tr("1 background task still running");
    return tr("%1 background tasks still running").arg(count);
}

} // namespace zoradur
