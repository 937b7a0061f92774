// The per-app firewall section and its networks row over a store of fakes: the collapsed
// summary, asking before new destinations under every key, the developer-wide rule with a
// team the signature gives, and limiting an app to networks.
#include "AppListFixture.h"

#include "AppList/AppFirewallModel.h"
#include "AppList/RuleNetworksModel.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray work =
    R"({"profile":"Work","rules":{},"limitGB":5,"autoHotspot":false,"defaultAllow":false})";
using Choice = AppFirewallModel::DeveloperChoice;

class AppFirewallTest : public AppListFixture
{
protected:
    std::unique_ptr<AppFirewallModel> panel(const QStringList &ids,
                                            const QStringList &networkKeys = {})
    {
        auto made = std::make_unique<AppFirewallModel>();
        made->setContext(context.get());
        made->setName(u"Editor"_s);
        made->setIds(ids);
        made->setNetworkKeys(networkKeys);
        return made;
    }

    std::unique_ptr<RuleNetworksModel> networks(const QStringList &ids)
    {
        auto made = std::make_unique<RuleNetworksModel>();
        made->setContext(context.get());
        made->setName(u"Editor"_s);
        made->setIds(ids);
        return made;
    }

    QStringList chips(const RuleNetworksModel &model) const
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            out.append(
                model.data(index, RuleNetworksModel::TitleRole).toString()
                + (model.data(index, RuleNetworksModel::PickedRole).toBool() ? u" *"_s : u""_s));
        }
        return out;
    }
};

} // namespace

TEST_F(AppFirewallTest, TheSummaryListsWhatIsSetInOrder)
{
    start(work);
    const auto firewall = panel({u"process:editor"_s, u"process:helper"_s});
    EXPECT_EQ(firewall->summary(), QString());

    firewall->setAsksForDestinations(true);
    store->setRuleNetworks(u"process:editor"_s, QStringList{u"home"_s, u"office"_s});
    firewall->setDeveloper(AppFirewallModel::Developer{u"ABCDE12345"_s, u"Example Ltd"_s});
    firewall->setDeveloperChoice(Choice::Block);
    EXPECT_EQ(firewall->summary(),
              u"Asks about new destinations · Only on 2 networks · Developer blocked"_s);

    store->setRuleNetworks(u"process:editor"_s, QStringList{});
    EXPECT_TRUE(firewall->summary().contains(u"Paused on every network"_s));

    // Under Unrestricted the summary still says what is set.
    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::unrestricted; });
    EXPECT_TRUE(firewall->unrestricted());
    EXPECT_TRUE(firewall->summary().startsWith(u"Asks about new destinations"_s));
}

TEST_F(AppFirewallTest, AskingCoversEveryKeyOfTheApp)
{
    start(work);
    store->modifyPreferences(
        [](SavedPreferences &p) { p.askDestinations = QList<QString>{u"process:helper"_s}; });
    const auto firewall = panel({u"process:editor"_s, u"process:helper"_s});
    EXPECT_TRUE(firewall->asksForDestinations()) << "one listed key is enough";
    firewall->setAsksForDestinations(false);
    EXPECT_FALSE(store->preferences().askDestinations);
    firewall->setAsksForDestinations(true);
    EXPECT_EQ(store->preferences().askDestinations,
              (QList<QString>{u"process:editor"_s, u"process:helper"_s}));

    const auto none = panel({});
    none->setAsksForDestinations(true);
    EXPECT_FALSE(none->asksForDestinations());
}

// Code here carries no developer Team ID, so the look-up finds none and the note says only
// the app's own rule applies; a team (from a signature a fake gives) offers the rule.
TEST_F(AppFirewallTest, TheDeveloperRuleNeedsATeam)
{
    start(work);
    const auto unsigned_ = panel({u"process:editor"_s});
    EXPECT_EQ(unsigned_->developerNote(), QString()) << "nothing before the look-up";
    unsigned_->lookUpDeveloper();
    EXPECT_FALSE(unsigned_->developerRuleAvailable());
    EXPECT_EQ(unsigned_->developerNote(),
              u"This app has no developer Team ID, so only its own rule applies."_s);

    const auto apple = panel({u"com.apple.Safari"_s});
    apple->setDeveloper(AppFirewallModel::Developer{u"APPLE12345"_s, u"Apple"_s});
    EXPECT_FALSE(apple->developerRuleAvailable());
    EXPECT_EQ(apple->developerNote(), u"Apple’s software gets no developer-wide rule."_s);

    signatures.byPath.insert(
        u"/opt/editor"_s,
        CodeSignature{u"ABCDE12345"_s, u"Developer ID Application: Example Ltd (ABCDE12345)"_s});
    const auto firewall = panel({u"process:editor"_s});
    firewall->setBundlePath(u"/opt/editor"_s);
    firewall->lookUpDeveloper();
    ASSERT_TRUE(spinUntil([&] { return firewall->developerRuleAvailable(); }));
    EXPECT_EQ(firewall->developerExplanation(),
              u"Example Ltd. Every app and helper it signed follows this unless it has a rule of "
              u"its own, including helpers that appear later."_s);
    EXPECT_EQ(firewall->developerChoice(), Choice::None);

    firewall->setDeveloperChoice(Choice::Allow);
    EXPECT_TRUE(store->preferences().rules.value(u"Work"_s).value(u"team:ABCDE12345"_s));
    EXPECT_EQ(store->preferences().developerNames->value(u"ABCDE12345"_s), u"Example Ltd"_s);
    EXPECT_EQ(firewall->developerChoice(), Choice::Allow);

    // Another profile's rule is neither shown nor touched.
    store->setRule(u"team:ABCDE12345"_s, false, u"Travel"_s);
    firewall->setDeveloperChoice(Choice::None);
    EXPECT_FALSE(store->preferences().rules.value(u"Work"_s).contains(u"team:ABCDE12345"_s));
    EXPECT_FALSE(store->preferences().rules.value(u"Travel"_s).value(u"team:ABCDE12345"_s, true));
    EXPECT_EQ(measurements.size(), 2);
}

TEST_F(AppFirewallTest, ThePanelOpensForEveryApp)
{
    start(work);
    const auto one = panel({u"process:editor"_s});
    const auto other = panel({u"process:mail"_s});
    EXPECT_FALSE(other->open());
    one->setOpen(true);
    EXPECT_TRUE(other->open());
}

// The current network first and named as such, picked networks without a session as "A
// network", never "unknown"; the switch and the chips write every key of the app.
TEST_F(AppFirewallTest, NetworksCanBeLimitedPickedAndPaused)
{
    start(work);
    store->networkChanged(wifi(u"Home"_s));
    const QString home = store->networkKey();
    ASSERT_TRUE(store->networkIdentified());
    const auto row = networks({u"process:editor"_s, u"owner:com.example.Editor"_s});
    EXPECT_FALSE(row->limited());
    EXPECT_EQ(
        row->sentence(),
        u"Block Editor on networks you don’t pick, such as public Wi-Fi, whatever the profile."_s);

    row->setLimited(true);
    EXPECT_EQ(store->preferences().allowedRuleNetworks->value(u"process:editor"_s),
              QStringList{home});
    EXPECT_EQ(store->preferences().allowedRuleNetworks->value(u"owner:com.example.Editor"_s),
              QStringList{home});
    EXPECT_EQ(chips(*row), QStringList{u"Home (this one) *"_s});

    store->setRuleNetworks(u"process:editor"_s, QStringList{home, u"elsewhere"_s});
    EXPECT_EQ(chips(*row), (QStringList{u"Home (this one) *"_s, u"A network *"_s}));
    row->setPicked(home, false);
    row->setPicked(u"elsewhere"_s, false);
    EXPECT_TRUE(row->limited());
    EXPECT_TRUE(row->paused());
    EXPECT_EQ(row->sentence(),
              u"Editor is paused on every network, in every profile. Pick a network to let it "
              u"connect there."_s);

    row->setLimited(false);
    EXPECT_FALSE(store->preferences().allowedRuleNetworks);
    EXPECT_EQ(measurements.size(), 4);
}

TEST(RuleNetworksModel, ChoicesLeaveOutUnknownAndUnidentifiedNetworks)
{
    const auto session = [](const QString &name, std::optional<bool> identified = {}) {
        NetworkSession made;
        made.name = name;
        made.identified = identified;
        return made;
    };
    const QMap<QString, NetworkSession> sessions{{u"unknown"_s, session(u"Somewhere"_s)},
                                                 {u"cafe"_s, session(u"Café 10"_s, false)},
                                                 {u"b"_s, session(u"office 9"_s)},
                                                 {u"c"_s, session(u"Office 10"_s)}};
    const QList<RuleNetworksModel::Choice> choices =
        RuleNetworksModel::choices(sessions, u"here"_s, u"Hotel"_s, true, QSet<QString>{u"gone"_s});
    QStringList keys;
    for (const RuleNetworksModel::Choice &choice : choices)
        keys.append(choice.key);
    EXPECT_EQ(keys, (QStringList{u"here"_s, u"gone"_s, u"b"_s, u"c"_s}));
}
