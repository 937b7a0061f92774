#include "InterimSettingsPages.h"

#include "Shell/WorkspaceNavigation.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::InterimSettingsPages {

namespace {

struct AnchorPage
{
    QStringView anchor;
    QStringView page;
};

// The rows and groups on the page that carry an anchor.
constexpr AnchorPage anchors[] = {
    {u"cli", u"general"},           {u"appicon", u"general"},
    {u"filtergroup", u"filter"},    {u"filteronoff", u"filter"},
    {u"profiles", u"filter"},       {u"schedules", u"filter"},
    {u"profilefiles", u"filter"},   {u"forget", u"privacy"},
    {u"destinations", u"privacy"},  {u"connectagents", u"calls"},
    {u"threats", u"protection"},    {u"agentguard", u"protection"},
    {u"trackers", u"protection"},   {u"blocklists", u"protection"},
    {u"allowedsites", u"protection"},
};

} // namespace

const QStringList &pages()
{
    static const QStringList list{u"general"_s, u"filter"_s, u"protection"_s, u"calls"_s,
                                  u"privacy"_s};
    return list;
}

std::optional<QString> page(const QString &anchor)
{
    for (const AnchorPage &entry : anchors) {
        if (anchor == entry.anchor)
            return entry.page.toString();
    }
    return std::nullopt;
}

void install(WorkspaceNavigation &navigation)
{
    navigation.setSettingsPages(pages(), &InterimSettingsPages::page);
}

} // namespace zoradur::InterimSettingsPages
