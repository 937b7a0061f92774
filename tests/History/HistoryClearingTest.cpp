#include "History/ForgetSiteModel.h"
#include "History/HistoryChangeText.h"
#include "History/HistoryClearModel.h"

#include "FilterControl/FilterEventJournal.h"
#include "FilterControl/HistoryChange.h"
#include "FilterControl/HostHistorySamples.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(HistoryChangeText, CountsEveryKindTogether)
{
    const struct
    {
        HistoryChange change;
        QString text;
    } rows[]{
        {{}, u"Nothing to remove."_s},
        {{0, 0, 0, 1, 0}, u"Removed 1 entry."_s},
        {{1, 0, 0, 1, 1}, u"Removed 3 entries."_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(historyChangeText(row.change), row.text);
    }
}

// A running journal of blocked attempts at example.com a minute ago, api.example.com two
// minutes ago and other.example two hours ago, reached through the app's forgetting.
class HistoryClearing : public ::testing::Test
{
protected:
    HistoryClearing()
    {
        const QList<FilterEvent> events = blockedAttempts(
            clock.now(), {{u"example.com:443"_s, 60.0},
                          {u"api.example.com:443"_s, 120.0},
                          {u"other.example:443"_s, 7'200.0}});
        folder.write(FilterEventJournal::fileName.toString(), *json::encodeBytes(events));
        journal = std::make_unique<FilterEventJournal>(
            folder.file(FilterEventJournal::fileName.toString()), true, clock);
        forgetting.setEventJournal(journal.get());
    }

    QStringList blockedHosts() const
    {
        QStringList hosts;
        for (const FilterEvent &event : journal->events())
            hosts.append(event.historyHosts());
        return hosts;
    }

    // The journal cannot record what it erases.
    void breakTheJournal() const
    {
        ASSERT_TRUE(QDir(folder.path()).mkdir(FilterEventJournal::removedFileName.toString()));
    }

    TemporaryFolder folder;
    ManualClock clock{Date::fromSecondsSince1970(1'750'075'200)};
    std::unique_ptr<FilterEventJournal> journal;
    HistoryForgetting forgetting{clock, Calendar(QTimeZone::utc())};
};

TEST_F(HistoryClearing, ASiteIsForgottenWithItsSubdomainsFromWhatWasTyped)
{
    ForgetSiteModel site;
    site.setProperty("forgetting", QVariant::fromValue(&forgetting));
    site.setHost(u"no host here"_s);
    EXPECT_FALSE(site.canForget());
    site.forget();
    EXPECT_EQ(blockedHosts().size(), 3);
    EXPECT_TRUE(site.notice().isEmpty());

    site.setHost(u"  https://Example.com:8443/path?q=1 "_s);
    ASSERT_TRUE(site.canForget());
    EXPECT_TRUE(site.subdomains());
    site.forget();
    EXPECT_EQ(blockedHosts(), QStringList{u"other.example"_s});
    EXPECT_EQ(site.notice(), u"example.com: Removed 2 entries."_s);
    EXPECT_EQ(site.detail(), site.notice());
    EXPECT_TRUE(site.host().isEmpty());
}

TEST_F(HistoryClearing, AFailedForgetSaysWhyAndKeepsTheTypedSite)
{
    breakTheJournal();
    ForgetSiteModel site;
    site.setProperty("forgetting", QVariant::fromValue(&forgetting));
    site.setSubdomains(false);
    site.setHost(u"example.com"_s);
    site.forget();

    EXPECT_TRUE(site.notice().startsWith(u"Couldn’t finish clearing history: "_s))
        << site.notice().toStdString();
    EXPECT_EQ(site.host(), u"example.com"_s);
}

TEST_F(HistoryClearing, ARangeIsClearedOnlyOnceConfirmed)
{
    HistoryClearModel menu;
    menu.setProperty("forgetting", QVariant::fromValue(&forgetting));
    menu.setSubject(u"site history"_s);
    EXPECT_EQ(menu.tip(), u"Remove the last hour, today or everything from site history"_s);

    menu.ask(HistoryClearModel::Range::Everything);
    EXPECT_TRUE(menu.confirming());
    EXPECT_EQ(menu.confirmationTitle(), u"Clear all site history?"_s);
    menu.cancel();
    EXPECT_FALSE(menu.confirming());
    EXPECT_EQ(blockedHosts().size(), 3);

    menu.ask(HistoryClearModel::Range::Today);
    EXPECT_EQ(menu.confirmationTitle(), u"Clear today’s site history?"_s);
    menu.ask(HistoryClearModel::Range::LastHour);
    EXPECT_EQ(menu.confirmationTitle(), u"Clear the last hour of site history?"_s);
    menu.confirm();
    EXPECT_FALSE(menu.confirming());
    EXPECT_EQ(blockedHosts(), QStringList{u"other.example"_s});
    EXPECT_EQ(menu.notice(), u"Removed 2 entries."_s);
    EXPECT_TRUE(menu.noticeFades());
}

TEST_F(HistoryClearing, AClearThatFailsKeepsItsNotice)
{
    breakTheJournal();
    HistoryClearModel menu;
    menu.setProperty("forgetting", QVariant::fromValue(&forgetting));
    menu.setKinds({u"blockedAttempts"_s});
    menu.ask(HistoryClearModel::Range::Everything);
    menu.confirm();

    EXPECT_TRUE(menu.notice().startsWith(u"Couldn’t finish clearing history: "_s));
    EXPECT_FALSE(menu.noticeFades());
    EXPECT_EQ(blockedHosts().size(), 3);
}

} // namespace
