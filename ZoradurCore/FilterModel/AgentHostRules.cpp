#include "AgentHostRules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentHostRules {

namespace {

constexpr qsizetype examinedArguments = 64;
constexpr qsizetype longestHostName = 253;

bool isOrIsBelow(const QString &host, const QString &domain)
{
    return host == domain
        || (host.size() > domain.size() && host.endsWith(domain)
            && host.at(host.size() - domain.size() - 1) == u'.');
}

// Letters and digits of any script, dots and hyphens; a name made of digits and dots alone is
// an IPv4 address, not a host name.
bool isHostName(const QString &candidate)
{
    if (!candidate.contains(u'.'))
        return false;
    const QList<uint> characters = candidate.toUcs4();
    if (characters.size() > longestHostName)
        return false;
    bool onlyDigitsAndDots = true;
    for (const uint character : characters) {
        const bool digit = QChar::isDigit(character);
        if (!digit && character != u'.')
            onlyDigitsAndDots = false;
        if (!digit && character != u'.' && character != u'-' && !QChar::isLetter(character))
            return false;
    }
    return !onlyDigitsAndDots;
}

std::optional<QString> hostAfter(const QString &argument, QLatin1StringView scheme)
{
    const qsizetype start = argument.indexOf(scheme);
    if (start < 0)
        return std::nullopt;
    QStringView authority = QStringView(argument).sliced(start + scheme.size());
    const auto end = std::ranges::find_if(authority, [](QChar character) {
        return character == u'/' || character == u'?' || character == u'#';
    });
    authority = authority.first(end - authority.begin());
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.sliced(at + 1);
    if (authority.startsWith(u'['))
        return std::nullopt;
    if (const qsizetype colon = authority.indexOf(u':'); colon >= 0)
        authority = authority.first(colon);
    QString host = authority.toString().toLower();
    if (!isHostName(host))
        return std::nullopt;
    return host;
}

} // namespace

const QStringList &wellKnown()
{
    static const QStringList names{
        // Package and image registries and their file hosts.
        u"registry.npmjs.org"_s,
        u"registry.yarnpkg.com"_s,
        u"pypi.org"_s,
        u"files.pythonhosted.org"_s,
        u"crates.io"_s,
        u"static.crates.io"_s,
        u"index.crates.io"_s,
        u"proxy.golang.org"_s,
        u"sum.golang.org"_s,
        u"rubygems.org"_s,
        u"index.rubygems.org"_s,
        u"formulae.brew.sh"_s,
        u"registry-1.docker.io"_s,
        u"auth.docker.io"_s,
        u"production.cloudflare.docker.com"_s,
        u"repo.maven.apache.org"_s,
        u"repo1.maven.org"_s,
        u"pub.dev"_s,
        u"cdn.cocoapods.org"_s,
        u"jsr.io"_s,
        // Code hosting.
        u"github.com"_s,
        u"api.github.com"_s,
        u"codeload.github.com"_s,
        u"objects.githubusercontent.com"_s,
        u"raw.githubusercontent.com"_s,
        u"release-assets.githubusercontent.com"_s,
        u"ghcr.io"_s,
        u"pkg-containers.githubusercontent.com"_s,
        u"gitlab.com"_s,
        u"bitbucket.org"_s,
        // Runtime downloads.
        u"nodejs.org"_s,
        u"bun.sh"_s,
        u"dl.deno.land"_s,
        // The supported agents' own AI services.
        u"api.anthropic.com"_s,
        u"statsig.anthropic.com"_s,
        u"claude.ai"_s,
        u"api.openai.com"_s,
        u"chatgpt.com"_s,
        u"generativelanguage.googleapis.com"_s,
        u"cloudcode-pa.googleapis.com"_s,
        u"oauth2.googleapis.com"_s,
        u"api2.cursor.sh"_s,
        u"api3.cursor.sh"_s,
        u"marketplace.cursorapi.com"_s,
        u"server.codeium.com"_s,
        u"api.githubcopilot.com"_s,
    };
    return names;
}

const QList<ShareService> &shareServices()
{
    static const QList<ShareService> table = [] {
        const auto rows = [](const QString &category, std::initializer_list<QString> hosts) {
            QList<ShareService> result;
            for (const QString &host : hosts)
                result.append({host, category});
            return result;
        };
        return rows(u"paste site"_s,
                    {u"pastebin.com"_s, u"paste.ee"_s, u"hastebin.com"_s, u"dpaste.org"_s,
                     u"dpaste.com"_s, u"paste.rs"_s, u"ix.io"_s, u"sprunge.us"_s, u"termbin.com"_s,
                     u"rentry.co"_s, u"controlc.com"_s, u"privatebin.net"_s})
            + rows(u"file share"_s,
                   {u"transfer.sh"_s, u"file.io"_s, u"0x0.st"_s, u"catbox.moe"_s, u"gofile.io"_s,
                    u"wetransfer.com"_s, u"we.tl"_s, u"sendspace.com"_s, u"mediafire.com"_s,
                    u"mega.nz"_s, u"bashupload.com"_s, u"temp.sh"_s, u"filebin.net"_s,
                    u"pixeldrain.com"_s, u"uguu.se"_s, u"tmpfiles.org"_s})
            + rows(u"tunnel"_s,
                   {u"ngrok.io"_s, u"ngrok.app"_s, u"ngrok-free.app"_s, u"trycloudflare.com"_s,
                    u"loca.lt"_s, u"localtunnel.me"_s, u"serveo.net"_s, u"localhost.run"_s,
                    u"lhr.life"_s, u"pinggy.link"_s, u"bore.pub"_s, u"telebit.cloud"_s,
                    u"loclx.io"_s, u"tunnelmole.net"_s, u"devtunnels.ms"_s})
            + rows(u"request catcher"_s,
                   {u"webhook.site"_s, u"requestbin.com"_s, u"requestbin.net"_s, u"pipedream.net"_s,
                    u"requestcatcher.com"_s, u"beeceptor.com"_s, u"hookbin.com"_s, u"postb.in"_s,
                    u"mockbin.org"_s, u"interact.sh"_s, u"oast.pro"_s, u"oast.live"_s,
                    u"oast.fun"_s, u"burpcollaborator.net"_s, u"oastify.com"_s, u"dnslog.cn"_s});
    }();
    return table;
}

const QList<OwnService> &ownServices()
{
    static const QList<OwnService> table{
        {u"claude"_s, {u"anthropic.com"_s, u"claude.ai"_s, u"claude.com"_s}},
        {u"claude-desktop"_s, {u"anthropic.com"_s, u"claude.ai"_s, u"claude.com"_s}},
        {u"codex"_s, {u"openai.com"_s, u"chatgpt.com"_s}},
        {u"chatgpt"_s, {u"openai.com"_s, u"chatgpt.com"_s, u"oaiusercontent.com"_s}},
        {u"gemini"_s, {u"googleapis.com"_s, u"google.com"_s}},
        {u"antigravity"_s, {u"googleapis.com"_s, u"google.com"_s}},
        {u"cursor"_s, {u"cursor.com"_s, u"cursor.sh"_s, u"cursorapi.com"_s}},
        {u"cursor-agent"_s, {u"cursor.com"_s, u"cursor.sh"_s}},
        {u"windsurf"_s, {u"codeium.com"_s, u"windsurf.com"_s}},
        {u"copilot"_s, {u"githubcopilot.com"_s, u"github.com"_s}},
        {u"amp"_s, {u"ampcode.com"_s, u"sourcegraph.com"_s}},
    };
    return table;
}

bool isWellKnown(const QString &host)
{
    return wellKnown().contains(host.toLower());
}

std::optional<QString> share(const QString &host)
{
    const QString lowered = host.toLower();
    for (const ShareService &row : shareServices()) {
        if (isOrIsBelow(lowered, row.host))
            return row.category;
    }
    return std::nullopt;
}

bool ownService(const QString &host, const QString &agent)
{
    const auto row = std::ranges::find(ownServices(), agent, &OwnService::agent);
    if (row == ownServices().cend())
        return false;
    const QString lowered = host.toLower();
    return std::ranges::any_of(row->domains,
                               [&](const QString &domain) { return isOrIsBelow(lowered, domain); });
}

QStringList hosts(const QStringList &arguments)
{
    // "git+https://" finds the same host as "https://" in one argument; the duplicate check
    // keeps it once.
    static constexpr QLatin1StringView schemes[] = {"https://"_L1, "http://"_L1, "git+https://"_L1,
                                                    "ssh://"_L1};
    QStringList found;
    for (const QString &argument : arguments.first(std::min(arguments.size(), examinedArguments))) {
        for (const QLatin1StringView scheme : schemes) {
            const std::optional<QString> host = hostAfter(argument, scheme);
            if (host && !found.contains(*host))
                found.append(*host);
        }
    }
    return found;
}

} // namespace zoradur::AgentHostRules
