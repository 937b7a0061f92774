#include "BrowserApps.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace BrowserApps {

const QStringList &prefixes()
{
    static const QStringList list{
        u"com.apple.Safari"_s,        u"com.apple.WebKit"_s,
        u"com.google.Chrome"_s,       u"org.chromium."_s,
        u"company.thebrowser."_s,     u"com.microsoft.edgemac"_s,
        u"org.mozilla."_s,            u"com.brave.Browser"_s,
        u"com.operasoftware."_s,      u"com.vivaldi."_s,
        u"app.zen-browser."_s,        u"com.kagi.kagimacOS"_s,
        u"com.duckduckgo.macos.browser"_s, u"ai.perplexity.comet"_s,
        u"com.openai.atlas"_s,
    };
    return list;
}

bool contains(const QString &app)
{
    const QStringList &list = prefixes();
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const QString &prefix) { return app.startsWith(prefix); });
}

} // namespace BrowserApps

} // namespace zoradur
