// Every answer of the approvals window, given through the window's model to the filter's own
// service on a real socket: what the held connection gets, and which rule the app keeps.

#include "ApprovalRig.h"

#include "Approvals/ApprovalsViewModel.h"
#include "Filter/FilterTestHost.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "ZoradurFilter/SocketFlow.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::test {
namespace {

using Scope = ApprovalAnswer::Scope;

// The filter comes first, so the app's client can be pointed at its socket.
struct FilterHost
{
    FilterTestHost host;
};

class ApprovalAnswersTest : public FilterHost, public ApprovalRig
{
protected:
    ApprovalAnswersTest()
        : ApprovalRig(host.folder.file(u"run"_s))
    {
        model.setContext(&context);
    }

    // Holds a connection of the app in the filter, as a new flow would; the approval the
    // filter asks about and the held flow.
    std::pair<PendingApproval, FlowPointer> hold(PendingApproval approval)
    {
        approval.uid = quint32(::geteuid());
        approval.first = approval.last = host.clock.now();
        approval.approvalID = QUuid::createUuid();
        auto flow = std::make_shared<SocketFlow>();
        flow->socketProtocol = ++m_flows;
        EXPECT_TRUE(host.server->approvals.hold(flow, approval, false));
        return {approval, flow};
    }

    void fetch()
    {
        bool done = false;
        center.fetchPending([&done] { done = true; });
        ASSERT_TRUE(spinUntil([&done] { return done; }, 10s));
    }

    // What the filter did with the flow once the answer reached it: true let through, false
    // dropped, none still held.
    std::optional<bool> released(const FlowPointer &flow) const
    {
        for (const auto &[resumed, verdict] : host.source.resumedFlows()) {
            if (resumed == flow)
                return verdict.kind != NewFlowVerdict::Kind::drop;
        }
        return std::nullopt;
    }

    bool waitForRelease(const FlowPointer &flow) const
    {
        return spinUntil([&] { return released(flow).has_value(); }, 10s);
    }

    ApprovalsViewModel model;

private:
    int m_flows = 0;
};

PendingApproval siteOf(const QString &app, const QString &host)
{
    PendingApproval approval = test::approval(app, app.section(u':', -1));
    approval.destinations = {{host, std::nullopt, u"443"_s}};
    approval.site = PendingApproval::siteFor(approval.destinations.first());
    return approval;
}

TEST_F(ApprovalAnswersTest, EachAnswerToAnAppReachesTheFilterAndKeepsItsRule)
{
    struct Row
    {
        const char *name;
        PendingApproval approval;
        bool allow;
        QString action; // empty: the button's face
        std::optional<bool> rule; // the app's lasting rule afterwards
        bool temporary; // a timed rule instead
        bool boundToProcess;
    };
    const Row rows[] = {
        {"Allow", approval(u"process:allow"_s, u"allow"_s), true, {}, true, false, false},
        {"Block", approval(u"process:block"_s, u"block"_s), false, {}, false, false, false},
        {"Allow once", approval(u"process:once"_s, u"once"_s), true, u"once"_s, {}, false, false},
        {"Block for 1 hour", approval(u"process:hour"_s, u"hour"_s), false, u"hour"_s, {}, true,
         false},
        {"Allow until it quits", approval(u"process:quit"_s, u"quit"_s), true, u"untilQuit"_s, {},
         true, true},
    };
    const QString work = NetworkProfile::work.rawValue;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto [held, flow] = hold(row.approval);
        fetch();
        ASSERT_EQ(model.currentID(), held.app);
        if (row.action.isEmpty())
            row.allow ? model.allow() : model.block();
        else
            model.choose(row.allow, row.action);
        ASSERT_TRUE(waitForRelease(flow));
        EXPECT_EQ(released(flow), row.allow);
        const auto table = [&] { return store->preferences().rules.value(work); };
        const auto timed = [&] {
            return store->preferences().temporaryRules.value_or(QMap<QString, TemporaryRule>{});
        };
        if (row.rule) {
            ASSERT_TRUE(spinUntil([&] { return table().contains(held.app); }, 10s));
        }
        if (row.temporary) {
            ASSERT_TRUE(spinUntil([&] { return timed().contains(work + u'|' + held.app); }, 10s));
        }
        EXPECT_EQ(table().contains(held.app) ? std::optional(table().value(held.app))
                                             : std::nullopt,
                  row.rule);
        EXPECT_EQ(timed().contains(work + u'|' + held.app), row.temporary);
        if (row.temporary) {
            EXPECT_EQ(timed().value(work + u'|' + held.app).allowed, row.allow);
            EXPECT_EQ(timed().value(work + u'|' + held.app).pid.has_value(), row.boundToProcess);
        }
        fetch();
        EXPECT_TRUE(center.pending().isEmpty());
    }
}

TEST_F(ApprovalAnswersTest, EverythingFromADeveloperBecomesOneTeamRule)
{
    const auto [held, flow] =
        hold(teamApproval(u"com.example.app"_s, u"app"_s, u"/opt/app/app"_s));
    fetch();
    EXPECT_TRUE(model.blockChoices()->choices().contains(MenuChoices::Choice{
        u"Block everything from Example Ltd"_s, false, true, u"developer"_s}));
    model.choose(false, u"developer"_s);
    ASSERT_TRUE(waitForRelease(flow));
    EXPECT_EQ(released(flow), false);
    ASSERT_TRUE(spinUntil([&] { return workRules().contains(u"team:ABCDE12345"_s); }, 10s));
    EXPECT_EQ(workRules().value(u"team:ABCDE12345"_s), false);
}

TEST_F(ApprovalAnswersTest, EachAnswerToASiteCoversTheChosenScope)
{
    struct Row
    {
        const char *name;
        QString app;
        Scope scope;
        bool allow;
        QString action;
        QStringList ruleHosts; // destination rules written for the app
        bool appHourRule;
    };
    const Row rows[] = {
        {"Allow the site and its subdomains", u"process:s1"_s, Scope::domain, true, {},
         {u"example.com"_s}, false},
        {"Block this host once", u"process:s2"_s, Scope::host, false, u"once"_s, {}, false},
        {"Block this host", u"process:s3"_s, Scope::host, false, {}, {u"api.example.com"_s},
         false},
        {"Allow anywhere for an hour", u"process:s4"_s, Scope::anywhere, true, u"hour"_s, {},
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto [held, flow] = hold(siteOf(row.app, u"api.example.com"_s));
        fetch();
        ASSERT_EQ(model.currentID(), held.id());
        model.setScope(int(row.scope));
        if (row.action.isEmpty())
            row.allow ? model.allow() : model.block();
        else
            model.choose(row.allow, row.action);
        ASSERT_TRUE(waitForRelease(flow));
        EXPECT_EQ(released(flow), row.allow);
        const auto hosts = [&] {
            QStringList written;
            for (const ConnectionRule &rule :
                 store->preferences().connectionRules.value_or(QList<ConnectionRule>())) {
                if (rule.app == row.app) {
                    EXPECT_EQ(rule.allowed, row.allow);
                    written.append(rule.host);
                }
            }
            return written;
        };
        const QString timedKey = NetworkProfile::work.rawValue + u'|' + row.app;
        const auto hourRule = [&] {
            return store->preferences().temporaryRules.value_or(QMap<QString, TemporaryRule>{})
                .contains(timedKey);
        };
        ASSERT_TRUE(spinUntil([&] { return hosts() == row.ruleHosts && hourRule() == row.appHourRule; },
                              10s))
            << hosts().join(u' ').toStdString();
    }
}

TEST_F(ApprovalAnswersTest, TheBulkAnswersCoverEveryWaitingApp)
{
    const auto [a, flowA] = hold(approval(u"process:a"_s, u"a"_s));
    const auto [b, flowB] = hold(approval(u"process:b"_s, u"b"_s));
    const auto [site, flowSite] = hold(siteOf(u"process:c"_s, u"c.example"_s));
    fetch();
    // The platform maker's software does not exist here: that answer does nothing.
    model.choose(true, u"allPlatform"_s);
    EXPECT_FALSE(store->preferences().allowsApple(u"Work"_s));

    model.choose(false, u"allWaiting"_s);
    ASSERT_TRUE(waitForRelease(flowA) && waitForRelease(flowB));
    EXPECT_EQ(released(flowA), false);
    EXPECT_EQ(released(flowB), false);
    EXPECT_FALSE(released(flowSite).has_value()) << "site questions are not among the apps";
    ASSERT_TRUE(spinUntil([&] { return workRules().size() == 2; }, 10s));
    EXPECT_EQ(workRules().value(u"process:a"_s, true), false);

    const auto [d, flowD] = hold(approval(u"process:d"_s, u"d"_s));
    const auto [e, flowE] = hold(approval(u"process:e"_s, u"e"_s));
    fetch();
    model.choose(true, u"allWaiting"_s);
    ASSERT_TRUE(model.confirmingAllowAll());
    model.confirmAllowAll();
    ASSERT_TRUE(waitForRelease(flowD) && waitForRelease(flowE));
    EXPECT_EQ(released(flowD), true);
    EXPECT_EQ(released(flowE), true);
    ASSERT_TRUE(spinUntil([&] { return workRules().size() == 4; }, 10s));
    EXPECT_EQ(workRules().value(u"process:e"_s, false), true);
}

} // namespace
} // namespace zoradur::test
