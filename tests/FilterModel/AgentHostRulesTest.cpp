#include "FilterModel/AgentHostRules.h"

#include "Support/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(AgentHostRules, TablesKeepTheirSizesOrderAndForm)
{
    const QStringList &wellKnown = AgentHostRules::wellKnown();
    EXPECT_EQ(wellKnown.size(), 46);
    EXPECT_EQ(QSet<QString>(wellKnown.cbegin(), wellKnown.cend()).size(), 46);

    // Categories in blocks: 12 paste sites, 16 file shares, 15 tunnels, 16 request catchers.
    QList<std::pair<QString, int>> blocks;
    QSet<QString> shareHosts;
    for (const AgentHostRules::ShareService &row : AgentHostRules::shareServices()) {
        if (blocks.isEmpty() || blocks.last().first != row.category)
            blocks.append({row.category, 0});
        ++blocks.last().second;
        shareHosts.insert(row.host);
    }
    const QList<std::pair<QString, int>> expectedBlocks{{u"paste site"_s, 12},
                                                        {u"file share"_s, 16},
                                                        {u"tunnel"_s, 15},
                                                        {u"request catcher"_s, 16}};
    EXPECT_EQ(blocks, expectedBlocks);
    EXPECT_EQ(shareHosts.size(), 59);

    QStringList agents;
    QList<qsizetype> domainCounts;
    for (const AgentHostRules::OwnService &row : AgentHostRules::ownServices()) {
        agents.append(row.agent);
        domainCounts.append(row.domains.size());
    }
    EXPECT_EQ(agents,
              (QStringList{u"claude"_s, u"claude-desktop"_s, u"codex"_s, u"chatgpt"_s, u"gemini"_s,
                           u"antigravity"_s, u"cursor"_s, u"cursor-agent"_s, u"windsurf"_s,
                           u"copilot"_s, u"amp"_s}));
    EXPECT_EQ(domainCounts, (QList<qsizetype>{3, 3, 2, 3, 2, 2, 3, 2, 2, 2, 2}));

    // Every name is compared after lower-casing, so an upper-case entry could never match.
    for (const QString &host : wellKnown + QStringList(shareHosts.cbegin(), shareHosts.cend())) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(host, host.toLower());
    }
}

TEST(AgentHostRules, ClassifiesHostsByExactNameOrDomain)
{
    struct Row
    {
        const char *name;
        QString host;
        bool wellKnown;
        std::optional<QString> share;
    };
    const Row rows[] = {
        {"registry", u"registry.npmjs.org"_s, true, std::nullopt},
        {"registry in capitals", u"Registry.NPMJS.org"_s, true, std::nullopt},
        {"subdomain of a registry", u"mirror.registry.npmjs.org"_s, false, std::nullopt},
        {"paste site in capitals", u"PASTEBIN.COM"_s, false, u"paste site"_s},
        {"subdomain of a tunnel", u"abc123.ngrok-free.app"_s, false, u"tunnel"_s},
        {"file share", u"0x0.st"_s, false, u"file share"_s},
        {"request catcher", u"x.oastify.com"_s, false, u"request catcher"_s},
        {"same letters without a dot", u"notpastebin.com"_s, false, std::nullopt},
        {"unlisted", u"example.com"_s, false, std::nullopt},
        {"empty", QString(), false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AgentHostRules::isWellKnown(row.host), row.wellKnown);
        EXPECT_EQ(AgentHostRules::share(row.host), row.share);
    }
}

TEST(AgentHostRules, OwnServiceMatchesTheAgentsVendorDomains)
{
    struct Row
    {
        const char *name;
        QString host;
        QString agent;
        bool own;
    };
    const Row rows[] = {
        {"vendor domain", u"anthropic.com"_s, u"claude"_s, true},
        {"subdomain in capitals", u"API.Anthropic.com"_s, u"claude"_s, true},
        {"desktop app shares the domains", u"claude.ai"_s, u"claude-desktop"_s, true},
        {"another agent", u"api.anthropic.com"_s, u"codex"_s, false},
        {"agent key is exact", u"api.anthropic.com"_s, u"Claude"_s, false},
        {"agent without a row", u"anthropic.com"_s, u"aider"_s, false},
        {"same letters without a dot", u"notanthropic.com"_s, u"claude"_s, false},
        {"user content of chatgpt only", u"files.oaiusercontent.com"_s, u"chatgpt"_s, true},
        {"user content is not codex's", u"files.oaiusercontent.com"_s, u"codex"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AgentHostRules::ownService(row.host, row.agent), row.own);
    }
}

TEST(AgentHostRules, FindsHostNamesInCommandLines)
{
    struct Row
    {
        const char *name;
        QStringList arguments;
        QStringList hosts;
    };
    const Row rows[] = {
        {"nothing", {}, {}},
        {"git remote over ssh",
         {u"git"_s, u"clone"_s, u"ssh://git@github.com/org/repo.git"_s},
         {u"github.com"_s}},
        {"user, port, path, query and fragment",
         {u"curl"_s, u"https://user:secret@Files.Example.COM:8443/a/b?x=1#frag"_s},
         {u"files.example.com"_s}},
        {"URL inside a longer argument", {u"--url=http://paste.rs/abc"_s}, {u"paste.rs"_s}},
        {"git+https and https give one host",
         {u"git+https://gitlab.com/x.git"_s},
         {u"gitlab.com"_s}},
        {"distinct hosts in order of discovery",
         {u"http://b.example.org"_s, u"https://a.example.org"_s, u"https://b.example.org/x"_s},
         {u"b.example.org"_s, u"a.example.org"_s}},
        {"one argument, several schemes",
         {u"--from=https://a.example.org/x --to=http://b.example.org/y"_s},
         {u"a.example.org"_s, u"b.example.org"_s}},
        {"only the first occurrence of a scheme counts",
         {u"https://a.example.org/ https://b.example.org/"_s},
         {u"a.example.org"_s}},
        {"text after the host is part of it", {u"https://a.example.org and more"_s}, {}},
        {"scheme is case-sensitive", {u"HTTPS://a.example.org"_s}, {}},
        {"IPv4 address", {u"https://192.168.1.10/x"_s}, {}},
        {"bracketed IPv6 address", {u"https://[2001:db8::1]:443/"_s}, {}},
        {"single label", {u"http://localhost:8080/"_s}, {}},
        {"underscore", {u"https://my_host.example.com/"_s}, {}},
        {"empty authority", {u"https:///path"_s}, {}},
        {"letters of another script", {u"https://bücher.example/"_s}, {u"bücher.example"_s}},
        {"too long", {u"https://"_s + QString(250, u'a') + u".com"_s}, {}},
        {"longest accepted",
         {u"https://"_s + QString(249, u'a') + u".com"_s},
         {QString(249, u'a') + u".com"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AgentHostRules::hosts(row.arguments), row.hosts);
    }
}

TEST(AgentHostRules, ExaminesOnlyTheFirst64Arguments)
{
    QStringList arguments(64, u"-v"_s);
    arguments.append(u"https://late.example.com/"_s);
    EXPECT_TRUE(AgentHostRules::hosts(arguments).isEmpty());
    arguments[63] = u"https://last.example.com/"_s;
    EXPECT_EQ(AgentHostRules::hosts(arguments), QStringList{u"last.example.com"_s});
}
