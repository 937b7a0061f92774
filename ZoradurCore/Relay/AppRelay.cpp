#include "AppRelay.h"

#include "AppInstance.h"
#include "Models/LocalFiles.h"
#include "RelayFiles.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AppRelay {

namespace {

QString canonical(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// One request in flight: polls for its answer until it comes or the time is up. A child of
// the caller's context, so the context going first abandons it.
class Exchange : public QObject
{
public:
    Exchange(QString requestPath, QString answerPath, std::chrono::milliseconds timeout,
             std::function<bool()> cancelled, QObject *context, Answer done)
        : QObject(context)
        , m_requestPath(std::move(requestPath))
        , m_answerPath(std::move(answerPath))
        , m_timeout(timeout)
        , m_cancelled(std::move(cancelled))
        , m_done(std::move(done))
    {
        m_clock.start();
        m_poll.setSingleShot(true);
        m_poll.setTimerType(Qt::PreciseTimer);
        connect(&m_poll, &QTimer::timeout, this, &Exchange::poll);
        // The first look comes at once, before any wait.
        m_poll.start(0);
    }

private:
    void poll()
    {
        if (std::chrono::milliseconds(m_clock.elapsed()) >= m_timeout
            || (m_cancelled && m_cancelled())) {
            RelayFiles::removeFile(m_requestPath);
            return finish(std::nullopt);
        }
        const RelayFiles::Read answer = RelayFiles::read(m_answerPath);
        if (!answer.ok()) {
            m_poll.start(pollInterval);
            return;
        }
        RelayFiles::removeFile(m_answerPath);
        RelayFiles::removeFile(m_requestPath);
        finish(answer.bytes);
    }

    void finish(std::optional<QByteArray> answer)
    {
        const Answer done = std::move(m_done);
        deleteLater();
        done(std::move(answer));
    }

    QString m_requestPath;
    QString m_answerPath;
    std::chrono::milliseconds m_timeout;
    std::function<bool()> m_cancelled;
    Answer m_done;
    QElapsedTimer m_clock;
    QTimer m_poll;
};

void later(QObject *context, Answer done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
}

} // namespace

const QStringList &relayVerbs()
{
    static const QStringList verbs{
        u"scan"_s,      u"connection"_s, u"approvals"_s,       u"decide"_s,
        u"agent"_s,     u"bluetooth"_s,  u"bluetooth-audio"_s, u"lid"_s,
        u"updaters"_s,  u"power"_s,      u"uploads"_s,         u"household"_s,
        u"nodes"_s,     u"stream"_s,     u"router"_s,          u"verdict"_s,
        u"local-reach"_s, u"casting"_s,  u"cloud-gaming"_s,    u"history"_s,
        u"connection-log"_s,
    };
    return verbs;
}

QStringView verbOf(QStringView text)
{
    const qsizetype bar = text.indexOf(u'|');
    return bar < 0 ? text : text.first(bar);
}

bool relays(QStringView text)
{
    return relayVerbs().contains(verbOf(text));
}

QString folder(const QString &dataFolder)
{
    return dataFolder + u"/relay"_s;
}

QString requestFileName(const QUuid &id)
{
    return u"req-"_s + canonical(id) + u".txt"_s;
}

QString answerFileName(const QUuid &id)
{
    return canonical(id) + u".json"_s;
}

std::optional<QUuid> requestID(QStringView fileName)
{
    static const QRegularExpression pattern(
        u"^req-([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\\.txt$"_s);
    const QRegularExpressionMatch match = pattern.match(fileName.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const QUuid id = QUuid::fromString(match.capturedView(1));
    if (id.isNull())
        return std::nullopt;
    return id;
}

bool isAppRunning(const QString &dataFolder)
{
    return AppInstance::isRunning(dataFolder);
}

void send(const QString &dataFolder, const QString &text, std::chrono::milliseconds timeout,
          QObject *context, Answer done, SendOptions options)
{
    if (!relays(text))
        return later(context, std::move(done));
    if (!(options.appRunning ? options.appRunning() : isAppRunning(dataFolder)))
        return later(context, std::move(done));
    const QUuid id = QUuid::createUuid();
    const QString relayFolder = folder(dataFolder);
    if (!RelayFiles::prepareFolder(relayFolder))
        return later(context, std::move(done));
    const QString requestPath = relayFolder + u'/' + requestFileName(id);
    if (!LocalFiles::writeAtomically(requestPath, text.toUtf8()))
        return later(context, std::move(done));
    new Exchange(requestPath, relayFolder + u'/' + answerFileName(id), timeout,
                 std::move(options.cancelled), context, std::move(done));
}

} // namespace zoradur::AppRelay
