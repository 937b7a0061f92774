#include "MovedAsideNotice.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// What each store file holds, as the person would name it, by its place in the app's folder.
struct ResetData
{
    QLatin1StringView file;
    const char *sentence;
};

constexpr ResetData resetData[] = {
    {"preferences.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice", "Zoradur’s settings could not be read and were reset.")},
    {"usage.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s usage history could not be read and was reset.")},
    {"network-sessions.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s traffic totals per network could not be read and were reset.")},
    {"sleeps.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s record of when the computer slept could not be read and was "
                       "reset.")},
    {"hotspot-names.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s list of phone hotspots could not be read and was reset.")},
    {"profile-rule-sightings.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s list of apps seen for profile rules could not be read and was "
                       "reset.")},
    {"alerts.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s record of budget alerts already shown could not be read and "
                       "was reset.")},
    {"rule-hits.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s rule hit counts could not be read and were reset.")},
    {"destination-history.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s destination history could not be read and was reset.")},
    {"filter-events.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s log of firewall events could not be read and was reset.")},
    {"filter-events-removed.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s list of cleared firewall events could not be read and was "
                       "reset.")},
    {"new-apps.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s list of new apps to review could not be read and was reset.")},
    {"Protection/lists.json"_L1,
     QT_TRANSLATE_NOOP("MovedAsideNotice",
                       "Zoradur’s record of Protection list downloads could not be read and was "
                       "reset.")},
};

const char *const otherFile = QT_TRANSLATE_NOOP(
    "MovedAsideNotice", "One of Zoradur’s files could not be read and was reset.");

} // namespace

MovedAsideNotice::MovedAsideNotice(QString root, Notifier &notifier, QObject *parent)
    : QObject(parent)
    , m_root(std::move(root))
    , m_notifier(notifier)
    , m_listener([this](const MovedAsideFile &file) {
        // Stores may load on their own threads; the notifier lives on this one.
        QMetaObject::invokeMethod(this, [this, file] { heard(file); });
    })
{ }

NotificationRequest MovedAsideNotice::notice(const QString &root, const MovedAsideFile &file)
{
    const QString name = QDir(root).relativeFilePath(file.path);
    const auto found = std::find_if(std::begin(resetData), std::end(resetData),
                                    [&name](const ResetData &row) { return row.file == name; });
    const char *sentence = found != std::end(resetData) ? found->sentence : otherFile;
    NotificationRequest request;
    request.identifier = u"moved-aside"_s;
    request.title = QCoreApplication::translate("MovedAsideNotice", "A damaged file was set aside");
    request.body = QCoreApplication::translate("MovedAsideNotice", sentence) + u' '
        + QCoreApplication::translate("MovedAsideNotice", "The old file was kept as %1.")
              .arg(QDir::toNativeSeparators(file.asidePath));
    return request;
}

void MovedAsideNotice::heard(const MovedAsideFile &file)
{
    // The first file tells what was reset; telling of each would only bury it.
    if (std::exchange(m_told, true))
        return;
    m_notifier.post(notice(m_root, file));
}

} // namespace zoradur
