#include "DeepLinks.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr QLatin1StringView scheme = "zoradur"_L1;
constexpr QLatin1StringView profileExtension = "zoradurprofile"_L1;
constexpr QLatin1StringView unknownValue = "unknown"_L1;
// A notice names at most this much of a link or file name; a page can hand over any length.
constexpr qsizetype longestName = 200;

// The raw scheme of a URL text: letters, digits, "+", "-" and "." before the first ":".
QString rawScheme(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return {};
    const QString candidate = text.left(colon);
    for (const QChar c : candidate) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'-' && c != u'.')
            return {};
    }
    return candidate;
}

QStringList routeParts(const QUrl &url)
{
    QStringList parts;
    if (const QString host = url.host(QUrl::FullyDecoded); !host.isEmpty())
        parts.append(host.toLower());
    const QStringList components = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    for (const QString &component : components)
        parts.append(component.toLower());
    return parts;
}

// The first value of a query item, split by hand: an item without "=" has no value, which
// QUrlQuery cannot tell from an empty one.
QString queryValue(const QUrl &url, QStringView name)
{
    const QStringList items = url.query(QUrl::FullyEncoded).split(u'&');
    for (const QString &item : items) {
        const qsizetype equals = item.indexOf(u'=');
        const QString itemName = QUrl::fromPercentEncoding(item.left(equals).toUtf8());
        if (itemName != name)
            continue;
        if (equals < 0)
            return unknownValue;
        QString value = item.mid(equals + 1);
        value.replace(u'+', u' ');
        return QUrl::fromPercentEncoding(value.toUtf8());
    }
    return unknownValue;
}

// Outside text, kept plain, but with the characters that would not show (line breaks,
// controls) written as their escapes, and cut to a length a notice can carry.
QString plainName(const QString &text)
{
    QString named;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            named += QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
        else
            named += c;
    }
    if (named.size() > longestName)
        named = named.left(longestName) + u'…';
    return named;
}

} // namespace

const QStringList deepLinkSections = {
    u"Overview"_s, u"Connections"_s, u"Wi-Fi"_s, u"Speed"_s,
    u"Radar"_s,    u"History"_s,     u"Tools"_s, u"Settings"_s,
};

OpenedItem classifyOpened(const QString &argument)
{
    const QString schemeText = rawScheme(argument);
    if (schemeText == scheme)
        return OpenedDeepLink{QUrl(argument), argument};
    QString path;
    if (schemeText.isEmpty() && argument.startsWith(u'/'))
        path = argument;
    else if (schemeText == "file"_L1)
        path = QUrl(argument).toLocalFile();
    if (!path.isEmpty() && QFileInfo(path).suffix().toLower() == profileExtension)
        return OpenedProfileDocument{path};
    return IgnoredOpen{};
}

DeepLinkRoute deepLinkRoute(const QUrl &url)
{
    if (!url.isValid())
        return UnknownLinkRoute{};
    const QStringList parts = routeParts(url);
    if (parts.isEmpty())
        return OpenDashboardRoute{};
    const QString &first = parts.first();
    if (first == "source"_L1)
        return AttributionRoute{queryValue(url, u"source"), queryValue(url, u"campaign")};
    if (first == "share"_L1)
        return ShareRoute{shareCardKind(parts.value(1)).value_or(ShareCardKind::speed)};
    if (first == "speedtest"_L1 || first == "speed-test"_L1)
        return SpeedTestRoute{};
    if (first == "open"_L1) {
        const QString wanted = parts.size() > 1 ? parts.at(1) : u"overview"_s;
        for (const QString &section : deepLinkSections) {
            // Health lives on the Wi-Fi page.
            if (section.toLower() == wanted || (section == "Wi-Fi"_L1 && wanted == "health"_L1))
                return SectionRoute{section};
        }
        return SectionRoute{u"Overview"_s};
    }
    return UnknownLinkRoute{};
}

NotificationRequest unknownLinkNotice(const OpenedDeepLink &link)
{
    NotificationRequest notice;
    // One notice per link: the same link again replaces it, another one shows beside it.
    notice.identifier = u"link-"_s + link.text;
    notice.title = QCoreApplication::translate("DeepLinks", "Link not understood");
    notice.body = QCoreApplication::translate("DeepLinks",
                                              "Zoradur didn’t understand the link "
                                              "“%1”, so it opened the dashboard.")
                      .arg(plainName(link.text));
    return notice;
}

} // namespace zoradur
