#include "ProfileFileInbox.h"

#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {
Q_LOGGING_CATEGORY(lcProfiles, "zoradur.profiles")
}

ProfileFileInbox::ProfileFileInbox(std::function<void(const QString &)> openSettings,
                                   QObject *parent)
    : QObject(parent)
    , m_openSettings(std::move(openSettings))
{ }

QString ProfileFileInbox::firstID() const
{
    return m_queue.isEmpty() ? QString() : m_queue.first().id.toString(QUuid::WithoutBraces);
}

void ProfileFileInbox::open(const QString &path)
{
    // The reader keeps its size cap, so a huge file is refused after a bounded read.
    Result<SharedProfile> result = SharedProfile::read(path);
    if (!result)
        qCInfo(lcProfiles).noquote() << "Profile file not read:" << path << result.message();
    m_queue.append({QUuid::createUuid(), std::move(result)});
    Q_EMIT queueChanged();
    if (m_openSettings)
        m_openSettings(u"profiles"_s);
}

void ProfileFileInbox::removeFirst()
{
    if (m_queue.isEmpty())
        return;
    m_queue.removeFirst();
    Q_EMIT queueChanged();
}

} // namespace zoradur
