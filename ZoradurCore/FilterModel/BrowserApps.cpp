#include "BrowserApps.h"

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace BrowserApps {

namespace {

// A browser's identifier prefix, the desktop ids of its Linux packages (Flatpak ids, which its
// processes carry in their cgroup) and the executable names of its Linux builds: processes here
// carry no bundle identifier, so "process:" keys are matched by those names.
struct Browser
{
    QStringView prefix;
    std::array<QStringView, 3> executables;
    std::array<QStringView, 2> desktopIds;
};

constexpr std::array<Browser, 15> browsers{{
    {u"com.apple.Safari", {}, {}},
    // The web engine's network process, which loads pages for the browsers built on it.
    {u"com.apple.WebKit", {u"WebKitNetworkProcess", u"epiphany"}, {u"org.gnome.Epiphany"}},
    {u"com.google.Chrome", {u"chrome"}, {}},
    {u"org.chromium.", {u"chromium", u"chromium-browser"}, {}},
    {u"company.thebrowser.", {}, {}},
    {u"com.microsoft.edgemac", {u"msedge"}, {u"com.microsoft.Edge"}},
    {u"org.mozilla.", {u"firefox", u"firefox-esr", u"firefox-bin"}, {}},
    {u"com.brave.Browser", {u"brave"}, {}},
    {u"com.operasoftware.", {u"opera"}, {u"com.opera.Opera"}},
    {u"com.vivaldi.", {u"vivaldi-bin"}, {}},
    {u"app.zen-browser.", {u"zen", u"zen-bin"}, {u"app.zen_browser.zen"}},
    {u"com.kagi.kagimacOS", {}, {}},
    {u"com.duckduckgo.macos.browser", {}, {}},
    {u"ai.perplexity.comet", {}, {}},
    {u"com.openai.atlas", {}, {}},
}};

constexpr QStringView processPrefix = u"process:";

bool anyEqual(const auto &names, QStringView text)
{
    return std::any_of(names.cbegin(), names.cend(),
                       [&](QStringView name) { return !name.isEmpty() && name == text; });
}

} // namespace

const QStringList &prefixes()
{
    static const QStringList list = [] {
        QStringList prefixes;
        for (const Browser &browser : browsers)
            prefixes.append(browser.prefix.toString());
        return prefixes;
    }();
    return list;
}

bool contains(QStringView app)
{
    if (app.startsWith(processPrefix)) {
        const QStringView executable = app.sliced(processPrefix.size());
        return std::any_of(browsers.cbegin(), browsers.cend(), [&](const Browser &browser) {
            return anyEqual(browser.executables, executable);
        });
    }
    return std::any_of(browsers.cbegin(), browsers.cend(), [&](const Browser &browser) {
        return app.startsWith(browser.prefix) || anyEqual(browser.desktopIds, app);
    });
}

} // namespace BrowserApps

} // namespace zoradur
