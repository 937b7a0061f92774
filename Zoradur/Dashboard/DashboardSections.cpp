#include "DashboardSections.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::DashboardSections {

namespace {

struct SectionTitle
{
    QStringView section;
    const char *title;
    // The translators' note, which also tells these titles apart from the same words elsewhere.
    const char *comment;
};

constexpr SectionTitle titles[] = {
    {u"Overview", QT_TRANSLATE_NOOP("DashboardSections", "Overview"), nullptr},
    {u"Connections", QT_TRANSLATE_NOOP("DashboardSections", "Connections"), nullptr},
    {u"Wi-Fi", QT_TRANSLATE_NOOP("DashboardSections", "Health"),
     "Tab: network and Wi-Fi health"},
    {u"Radar", QT_TRANSLATE_NOOP("DashboardSections", "Radar"),
     "Tab: Wi-Fi signal radar"},
    {u"Speed", QT_TRANSLATE_NOOP("DashboardSections", "Speed"),
     "Tab: speed test"},
    {u"History", QT_TRANSLATE_NOOP("DashboardSections", "History"), nullptr},
    {u"Tools", QT_TRANSLATE_NOOP("DashboardSections", "Tools"), nullptr},
};

struct ViewedEvent
{
    QStringView section;
    QStringView feature;
};

constexpr ViewedEvent viewedEvents[] = {
    {u"History", u"history"},
    {u"Connections", u"connections"},
    {u"Radar", u"radar"},
    {u"Devices", u"devices"},
};

} // namespace

QString highlightedSection(const QString &selection)
{
    if (selection == "Devices"_L1 || selection == "Tools"_L1)
        return u"Tools"_s;
    if (selection == "Profiles"_L1)
        return u"Settings"_s;
    return selection;
}

QString title(const QString &section)
{
    for (const SectionTitle &entry : titles) {
        if (section == entry.section)
            return QCoreApplication::translate("DashboardSections", entry.title, entry.comment);
    }
    return section;
}

QString buttonTarget(const QString &section)
{
    return section == "Tools"_L1 ? u"Devices"_s : section;
}

std::optional<QString> viewedFeature(const QString &section)
{
    for (const ViewedEvent &event : viewedEvents) {
        if (section == event.section)
            return event.feature.toString();
    }
    return std::nullopt;
}

bool isProfileFile(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == "zoradurprofile"_L1;
}

} // namespace zoradur::DashboardSections
