#include "Shell/StatusMenus.h"

#include "Models/UserDefaults.h"
#include "Shell/AppServices.h"
#include "Shell/AppUpdates.h"
#include "Shell/WorkspaceNavigation.h"
#include "Diagnostics/StoreRig.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/ViewHarness.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

// The menu as it shows: submenus indented, separators as "---", check marks and disabled
// entries marked.
QStringList shown(const QMenu &menu, const QString &indent = {})
{
    QStringList lines;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            lines.append(indent + u"---"_s);
            continue;
        }
        QString line = indent + action->text();
        if (action->isCheckable())
            line += action->isChecked() ? u" ✓"_s : u" ○"_s;
        if (!action->isEnabled())
            line += u" (disabled)"_s;
        if (!action->shortcut().isEmpty())
            line += u" [" + action->shortcut().toString() + u']';
        if (!action->icon().isNull())
            line += u" (icon)"_s;
        lines.append(line);
        if (const QMenu *submenu = action->menu())
            lines.append(shown(*submenu, indent + u"  "_s));
    }
    return lines;
}

QAction *findAction(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (const QMenu *submenu = action->menu()) {
            if (QAction *found = findAction(*submenu, text))
                return found;
        }
    }
    return nullptr;
}

TEST(StatusMenus, EachOpeningRefillsTheMenuForTheMomentOfTheClick)
{
    ViewHarness harness;
    AppServices &services = harness.services();
    StatusMenus menus(services);
    QMenu &main = *menus.mainMenu();
    EXPECT_TRUE(main.actions().isEmpty()) << "filled only when it opens";

    Q_EMIT main.aboutToShow();
    const QStringList first = shown(main);
    EXPECT_EQ(first.mid(0, 3), (QStringList{u"Open Zoradur"_s, u"Settings… [Ctrl+,]"_s, u"---"_s}));
    EXPECT_TRUE(first.contains(u"  Unrestricted ✓"_s));
    EXPECT_TRUE(first.contains(u"Check for updates… (disabled)"_s));
    EXPECT_EQ(first.last(), u"Quit Zoradur [Ctrl+Q]"_s);
    EXPECT_EQ(services.userDefaults().value(u"hints.seen"_s).toStringList(),
              QStringList{u"rightClick"_s});

    // A found update shows up at the next opening, with its symbol, and nothing is doubled.
    services.updates().setPending(u"2.4"_s);
    Q_EMIT main.aboutToShow();
    const QStringList second = shown(main);
    EXPECT_TRUE(second.contains(u"Update to 2.4… (icon)"_s));
    EXPECT_EQ(second.size(), first.size());

    // Choosing an entry runs its action.
    findAction(main, u"Find a better spot"_s)->trigger();
    EXPECT_EQ(services.navigation().selection(), u"Radar"_s);
    findAction(main, u"Work"_s)->trigger();
    Q_EMIT main.aboutToShow();
    EXPECT_TRUE(shown(main).contains(u"  Work ✓"_s));
}

TEST(StatusMenus, TheWifiMenuHidesItsItem)
{
    ViewHarness harness;
    StatusMenus menus(harness.services());
    QMenu &wifi = *menus.wifiMenu();
    Q_EMIT wifi.aboutToShow();
    EXPECT_EQ(shown(wifi),
              (QStringList{u"Open Zoradur"_s, u"Settings… [Ctrl+,]"_s, u"---"_s, u"Open Health"_s,
                           u"Find a better spot"_s, u"Run network check"_s, u"---"_s,
                           u"Hide Wi-Fi & Bluetooth from menu bar"_s}));

    // The check opens the health page and one check runs to its sample.
    findAction(wifi, u"Run network check"_s)->trigger();
    EXPECT_EQ(harness.services().navigation().selection(), u"Wi-Fi"_s);
    spinUntil([&harness] { return harness.services().diagnosticStore()->snapshot().has_value(); });
    EXPECT_EQ(harness.diagnostics().checkCount(), 1);

    findAction(wifi, u"Hide Wi-Fi & Bluetooth from menu bar"_s)->trigger();
    EXPECT_EQ(harness.services().userDefaults().value(u"wifiMenuVisible"_s), QVariant(false));
}

} // namespace
} // namespace zoradur::test
