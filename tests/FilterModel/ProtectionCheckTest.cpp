#include "FilterModel/ProtectionCheck.h"
#include "FilterModel/ProtectionIndex.h"

#include "Support/QtPrinters.h"
#include "TestProtectionLists.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using C = ProtectionCategory;
using Kind = ProtectionDetail::Kind;

// One index for every case: each host says what it is listed as.
std::shared_ptr<const ProtectionIndex> lists()
{
    static const auto index = ProtectionIndex::fromData(ProtectionIndex::build(
        {
            {test::protectionList(0, C::threat, u"Threats"_s),
             {u"bad.example"_s, u"both.example"_s, u"203.0.113.66"_s, u"allowed.example"_s}},
            {test::protectionList(1, C::malware, u"Malware"_s), {u"both.example"_s}},
            {test::protectionList(2, C::tracker, u"Trackers"_s),
             {u"ads.example"_s, u"198.51.100.9"_s, u"allowed.example"_s}},
            {test::protectionList(3, C::blocklist, u"My list"_s), {u"mine.example"_s, u"203.0.113.77"_s}},
            {test::protectionList(4, C::known, u"Known"_s), {u"cdn.known.example"_s}},
        },
        Date::fromSecondsSince1970(0)));
    return index;
}

AgentOwner claude()
{
    return AgentOwner{AgentIdentity{u"claude"_s, u"Claude Code"_s, false}, 4242, u"node"_s,
                      u"Terminal"_s};
}

FilterFlow flowTo(std::optional<QString> host, std::optional<QString> address = std::nullopt,
                  QString direction = u"outgoing"_s)
{
    return FilterFlow::make(u"com.example.app"_s, u"app"_s, std::move(host), std::move(address),
                            u"443"_s, std::move(direction));
}

ProtectionSettings with(bool threats, bool trackers, bool agentGuard, bool blocklists = false,
                        QStringList allowed = {})
{
    ProtectionSettings settings;
    settings.threats = threats;
    settings.trackers = trackers;
    settings.agentGuard = agentGuard;
    settings.blocklists = blocklists;
    settings.allowed = std::move(allowed);
    return settings;
}

// Records how often the check asked for the flow's agent.
struct Agent
{
    std::optional<AgentOwner> owner;
    int asked = 0;
    ProtectionCheck::AgentProvider provider()
    {
        return [this] {
            ++asked;
            return owner;
        };
    }
};

ProtectionDetail detail(Kind kind, QString list, QString host,
                        const std::optional<AgentOwner> &owner = std::nullopt)
{
    ProtectionDetail d;
    d.kind = kind;
    d.list = std::move(list);
    d.host = std::move(host);
    if (owner) {
        d.agent = owner->agent.name;
        d.agentPID = owner->pid;
        d.process = owner->process;
        d.agentHostApp = owner->hostApp;
    }
    return d;
}

} // namespace

TEST(ProtectionCheck, ThreatBlocksListedHostsAndGuardsAgents)
{
    const ProtectionSettings threats = with(true, false, false);
    const ProtectionSettings guard = with(false, false, true);
    const struct
    {
        const char *name;
        FilterFlow flow;
        ProtectionSettings settings;
        std::optional<AgentOwner> owner;
        std::optional<ProtectionDetail> expected;
        int asked;
    } rows[] = {
        {"a parent domain on a threat list", flowTo(u"WWW.Bad.Example."_s), threats, std::nullopt,
         detail(Kind::threat, u"Threats"_s, u"bad.example"_s), 1},
        {"malware outranks a threat list listed first", flowTo(u"both.example"_s), threats,
         std::nullopt, detail(Kind::malware, u"Malware"_s, u"both.example"_s), 1},
        {"an agent's flow carries the agent", flowTo(u"bad.example"_s), threats, claude(),
         detail(Kind::threat, u"Threats"_s, u"bad.example"_s, claude()), 1},
        {"a listed address", flowTo(std::nullopt, u"203.0.113.66"_s), threats, std::nullopt,
         detail(Kind::threat, u"Threats"_s, u"203.0.113.66"_s), 1},
        {"guard alone blocks a listed host for an agent", flowTo(u"bad.example"_s), guard,
         claude(), detail(Kind::threat, u"Threats"_s, u"bad.example"_s, claude()), 1},
        {"guard alone lets an app reach a listed host", flowTo(u"bad.example"_s), guard,
         std::nullopt, std::nullopt, 1},
        {"guard blocks an agent's raw address", flowTo(u"8.8.8.8"_s), guard, claude(),
         detail(Kind::agentGuard, u"raw IP address"_s, u"8.8.8.8"_s, claude()), 1},
        {"guard leaves an app's raw address", flowTo(u"8.8.8.8"_s), guard, std::nullopt,
         std::nullopt, 1},
        {"guard blocks an agent's file share", flowTo(u"up.transfer.sh"_s), guard, claude(),
         detail(Kind::agentGuard, u"file share"_s, u"up.transfer.sh"_s, claude()), 1},
        {"guard ignores an ordinary name", flowTo(u"github.com"_s), guard, claude(), std::nullopt,
         0},
        {"a private address is never judged", flowTo(u"bad.example"_s, u"192.168.1.4"_s), threats,
         std::nullopt, std::nullopt, 0},
        {"a .local name is exempt without an address", flowTo(u"bad.example.local"_s), threats,
         std::nullopt, std::nullopt, 0},
        {"a .local name with a public address is judged",
         flowTo(u"printer.local"_s, u"203.0.113.66"_s), threats, std::nullopt,
         detail(Kind::threat, u"Threats"_s, u"203.0.113.66"_s), 1},
        {"the system maker's services are never judged", flowTo(u"gs.apple.com"_s), guard,
         claude(), std::nullopt, 0},
        {"options off", flowTo(u"bad.example"_s), with(false, true, false, true), claude(),
         std::nullopt, 0},
        {"no destination", flowTo(std::nullopt), threats, std::nullopt, std::nullopt, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Agent agent{row.owner};
        EXPECT_EQ(ProtectionCheck::threat(row.flow, row.settings, lists().get(), agent.provider()),
                  row.expected);
        EXPECT_EQ(agent.asked, row.asked);
    }
}

TEST(ProtectionCheck, WithoutAnIndexOnlyAgentGuardBlocks)
{
    Agent agent{claude()};
    EXPECT_FALSE(ProtectionCheck::threat(flowTo(u"bad.example"_s), with(true, true, false, true),
                                         nullptr, agent.provider()));
    EXPECT_TRUE(ProtectionCheck::threat(flowTo(u"pastebin.com"_s), with(false, false, true),
                                        nullptr, agent.provider()));
    // Without a provider agent guard never blocks.
    EXPECT_FALSE(ProtectionCheck::threat(u"pastebin.com"_s, std::nullopt,
                                         with(false, false, true), lists().get()));
}

TEST(ProtectionCheck, TrackersAreFoundByNameOnly)
{
    const ProtectionSettings trackers = with(false, true, false);
    EXPECT_EQ(ProtectionCheck::tracker(flowTo(u"pixel.ads.example"_s), trackers, lists().get()),
              detail(Kind::tracker, u"Trackers"_s, u"ads.example"_s));
    EXPECT_FALSE(
        ProtectionCheck::tracker(flowTo(std::nullopt, u"198.51.100.9"_s), trackers, lists().get()));
    EXPECT_FALSE(ProtectionCheck::tracker(flowTo(u"ads.example"_s), with(true, false, true),
                                          lists().get()));
    EXPECT_FALSE(ProtectionCheck::tracker(flowTo(u"ads.example"_s), trackers, nullptr));
}

TEST(ProtectionCheck, SubscribedNamesTheEntryAndTheList)
{
    const ProtectionSettings blocklists = with(false, false, false, true);
    EXPECT_EQ(ProtectionCheck::subscribed(flowTo(u"a.mine.example"_s), blocklists, lists().get()),
              (ProtectionCheck::Subscribed{u"mine.example"_s, u"My list"_s}));
    EXPECT_EQ(ProtectionCheck::subscribed(flowTo(u"clean.example"_s, u"203.0.113.77"_s),
                                          blocklists, lists().get()),
              (ProtectionCheck::Subscribed{u"203.0.113.77"_s, u"My list"_s}));
    EXPECT_FALSE(ProtectionCheck::subscribed(flowTo(u"bad.example"_s), blocklists, lists().get()));
    EXPECT_FALSE(ProtectionCheck::subscribed(flowTo(u"mine.example"_s), with(true, true, true),
                                             lists().get()));
}

TEST(ProtectionCheck, AllowedSitesAreExemptAndNamedWhenTheyMatter)
{
    const ProtectionSettings settings =
        with(true, false, true, false, {u"quiet.example"_s, u"allowed.example"_s});
    Agent agent{claude()};
    const FilterFlow allowedFlow = flowTo(u"www.allowed.example"_s);
    EXPECT_TRUE(ProtectionCheck::exempt(u"www.allowed.example"_s, std::nullopt, settings));
    EXPECT_FALSE(ProtectionCheck::threat(allowedFlow, settings, lists().get(), agent.provider()));
    EXPECT_EQ(ProtectionCheck::allowedSite(allowedFlow, settings, lists().get()),
              u"allowed.example"_s);
    // An allowed site that nothing in force would block is not worth naming.
    EXPECT_FALSE(
        ProtectionCheck::allowedSite(flowTo(u"quiet.example"_s), settings, lists().get()));
    // The allowed host is also a tracker: it matters with trackers in force, not with only
    // the subscribed lists, which do not list it.
    EXPECT_EQ(ProtectionCheck::allowedSite(allowedFlow, with(false, true, false, false,
                                                             {u"allowed.example"_s}),
                                           lists().get()),
              u"allowed.example"_s);
    EXPECT_FALSE(ProtectionCheck::allowedSite(
        allowedFlow, with(false, false, false, true, {u"allowed.example"_s}), lists().get()));
    // Agent guard's share services count without an index.
    const ProtectionSettings guardAllowing = with(false, false, true, false, {u"transfer.sh"_s});
    EXPECT_EQ(ProtectionCheck::allowedSite(flowTo(u"transfer.sh"_s), guardAllowing, nullptr),
              u"transfer.sh"_s);
    // An address is covered when the host is not.
    EXPECT_EQ(ProtectionCheck::allowedSite(flowTo(u"clean.example"_s, u"203.0.113.66"_s),
                                           with(true, false, false, false, {u"203.0.113.66"_s}),
                                           lists().get()),
              u"203.0.113.66"_s);
    EXPECT_FALSE(ProtectionCheck::allowedSite(flowTo(u"allowed.example"_s, u"10.0.0.2"_s),
                                              settings, lists().get()));
}

TEST(ProtectionCheck, UploadLimitCapsAnAgentsOutgoingFlows)
{
    ProtectionSettings guard = with(false, false, true);
    guard.uploadLimit = 5'000;
    const struct
    {
        const char *name;
        FilterFlow flow;
        std::optional<AgentOwner> owner;
        bool capped;
    } rows[] = {
        {"an agent's upload to an ordinary host", flowTo(u"upload.example"_s), claude(), true},
        {"an app's upload", flowTo(u"upload.example"_s), std::nullopt, false},
        {"an incoming flow", flowTo(u"upload.example"_s, std::nullopt, u"incoming"_s), claude(),
         false},
        {"no host name", flowTo(std::nullopt, u"203.0.113.5"_s), claude(), false},
        {"a host on a well-known list", flowTo(u"cdn.known.example"_s), claude(), false},
        {"a developer registry", flowTo(u"registry.npmjs.org"_s), claude(), false},
        {"the agent's own vendor", flowTo(u"files.anthropic.com"_s), claude(), false},
        {"a local destination", flowTo(u"nas.local"_s), claude(), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Agent agent{row.owner};
        const auto cap = ProtectionCheck::uploadLimit(row.flow, guard, lists().get(),
                                                      agent.provider());
        EXPECT_EQ(cap.has_value(), row.capped);
        if (cap) {
            EXPECT_EQ(*cap, (ProtectionCheck::UploadCap{5'000, claude()}));
        }
    }
    Agent agent{claude()};
    EXPECT_FALSE(ProtectionCheck::uploadLimit(flowTo(u"upload.example"_s), with(true, true, false),
                                              lists().get(), agent.provider()));
    EXPECT_EQ(agent.asked, 0);
}
