#include "ReasonTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr char context[] = "ReasonTexts";

struct ReasonPattern
{
    QRegularExpression pattern;
    std::function<QString(const QString &capture)> sentence;
};

QString translated(const char *source, const char *comment)
{
    return QCoreApplication::translate(context, source, comment);
}

// Compiled once; a function-local static is initialised under the language's own guard.
const std::array<ReasonPattern, 7> &reasonPatterns()
{
    static const std::array<ReasonPattern, 7> patterns = {{
        {QRegularExpression(u"\\AFailed: (.+)\\z"_s),
         [](const QString &capture) {
             return translated("Failed: %1",
                               "Why an agent run ended; the agent's own message follows")
                 .arg(capture);
         }},
        {QRegularExpression(u"\\ASwitched to (.+)\\z"_s),
         [](const QString &capture) {
             return translated("Switched to %1",
                               "Network event during a run; a network name follows")
                 .arg(capture);
         }},
        {QRegularExpression(u"\\A(.+) quit\\z"_s),
         [](const QString &capture) {
             return translated("%1 quit", "Why keep-awake ended: an app quit").arg(capture);
         }},
        {QRegularExpression(u"\\A[Bb]attery at (\\d+)%\\z"_s),
         [](const QString &capture) {
             bool valid = false;
             const qlonglong percent = capture.toLongLong(&valid);
             return translated("battery at %1%", "Why the computer was let sleep")
                 .arg(valid ? percent : 0);
         }},
        {QRegularExpression(u"\\ABlocklist: (.+)\\z"_s),
         [](const QString &capture) {
             return translated("Blocklist: %1",
                               "Why a connection was blocked; a domain or address follows")
                 .arg(capture);
         }},
        {QRegularExpression(u"\\ADestination rule: (.+)\\z"_s),
         [](const QString &capture) {
             return translated("Destination rule: %1",
                               "Why a connection was blocked; host, port and direction follow")
                 .arg(capture);
         }},
        {QRegularExpression(u"\\A(.+) bandwidth\\z"_s),
         [](const QString &capture) {
             return translated("%1 bandwidth",
                               "Streaming readiness: enough bandwidth for this quality, e.g. 4K")
                 .arg(capture);
         }},
    }};
    return patterns;
}

bool isEnglish(const QString &language)
{
    return language.startsWith(u"en"_s);
}

} // namespace

QString localizedReason(const QString &text)
{
    const QByteArray source = text.toUtf8();
    if (const QString own = QCoreApplication::translate(context, source.constData()); own != text)
        return own;
    for (const ReasonPattern &row : reasonPatterns()) {
        const QRegularExpressionMatch match = row.pattern.match(text);
        if (match.hasMatch())
            return row.sentence(match.captured(1));
    }
    const QString separator = u" · "_s;
    if (text.contains(separator)) {
        QStringList parts = text.split(separator);
        for (QString &part : parts)
            part = localizedReason(part);
        return parts.join(separator);
    }
    return text;
}

QString interfaceLanguage()
{
    // The app ships its texts in English; a loaded translation names its own language.
    const QString translatedLanguage =
        QCoreApplication::translate("ReasonTexts", "en", "The interface language's code");
    return translatedLanguage.isEmpty() ? u"en"_s : translatedLanguage;
}

QString englishLowercased(const QString &text, const QString &language)
{
    return isEnglish(language) ? text.toLower() : text;
}

QString englishLowercasedFirstLetter(const QString &text, const QString &language)
{
    if (!isEnglish(language) || text.isEmpty())
        return text;
    const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(firstLength).toLower() + text.mid(firstLength);
}

} // namespace zoradur
