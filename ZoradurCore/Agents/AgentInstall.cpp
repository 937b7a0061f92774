#include "AgentInstall.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

bool looksLikeVersion(const QString &part)
{
    static const QRegularExpression version(u"^v?\\d+(\\.\\d+)+$"_s);
    return version.match(part).hasMatch();
}

QString withoutV(const QString &version)
{
    return version.startsWith(u'v') ? version.sliced(1) : version;
}

QString appOrigin(const QString &name)
{
    return QCoreApplication::translate("AgentInstall", "%1 app",
                                       "Where an agent's tool came from: a desktop app's name")
        .arg(name);
}

QString resolved(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

struct Origin
{
    std::optional<QString> origin;
    std::optional<QString> version;
};

// Tested in order; the last occurrence of a part is the one nearest the end of the path.
Origin originOf(const QStringList &parts, const QString &executable, const QString &home,
                const std::optional<QString> &nodeVersion)
{
    const auto after = [&parts](qsizetype index, qsizetype offset) -> std::optional<QString> {
        if (index < 0 || index + offset >= parts.size())
            return std::nullopt;
        return parts.at(index + offset);
    };
    if (const qsizetype cellar = parts.lastIndexOf(u"Cellar"_s); after(cellar, 1))
        return {u"Homebrew"_s, after(cellar, 2)};
    if (const qsizetype cask = parts.lastIndexOf(u"Caskroom"_s); after(cask, 1))
        return {u"Homebrew cask"_s, after(cask, 2)};
    if (parts.contains(u"node_modules"_s)) {
        if (nodeVersion)
            return {u"npm (node %1)"_s.arg(withoutV(*nodeVersion)), std::nullopt};
        return {u"npm"_s, std::nullopt};
    }
    if (parts.contains(u".bun"_s))
        return {u"bun"_s, std::nullopt};
    if (parts.contains(u".cargo"_s))
        return {u"cargo"_s, std::nullopt};
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (parts.at(index) == u"Application Support" && after(index, 1))
            return {appOrigin(parts.at(index + 1)), std::nullopt};
    }
    for (const QString &part : parts) {
        if (part.endsWith(u".app"))
            return {appOrigin(part.chopped(4)), std::nullopt};
    }
    if (executable.startsWith(home + u"/.local/"_s))
        return {u"~/.local"_s, std::nullopt};
    return {};
}

std::optional<QString> manifestVersion(const QStringList &parts, const AgentInstall::ReadFile &read)
{
    const qsizetype modules = parts.lastIndexOf(u"node_modules"_s);
    if (modules < 0 || modules + 1 >= parts.size())
        return std::nullopt;
    // A scoped package ("@scope/name") lies one level deeper.
    qsizetype package = modules + 1;
    if (parts.at(package).startsWith(u'@')) {
        if (package + 1 >= parts.size())
            return std::nullopt;
        ++package;
    }
    const QString manifest = u'/' + parts.first(package + 1).join(u'/') + u"/package.json"_s;
    const std::optional<QByteArray> bytes = read(manifest);
    if (!bytes)
        return std::nullopt;
    const QJsonValue version = QJsonDocument::fromJson(*bytes).object().value(u"version");
    if (!version.isString())
        return std::nullopt;
    return version.toString();
}

} // namespace

QStringList AgentInstall::toolFolders(const QString &home)
{
    return {
        u"/home/linuxbrew/.linuxbrew/bin"_s,
        u"/usr/local/bin"_s,
        home + u"/.local/bin"_s,
        home + u"/.npm-global/bin"_s,
        home + u"/.bun/bin"_s,
        home + u"/.cargo/bin"_s,
        home + u"/.volta/bin"_s,
        home + u"/.claude/local"_s,
    };
}

AgentInstall AgentInstall::locate(const QString &executable, const QString &home)
{
    return locate(
        executable, home,
        [](const QString &path) {
            const QFileInfo file(path);
            return file.isFile() && file.isExecutable();
        },
        [](const QString &path) -> std::optional<QByteArray> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            return file.readAll();
        });
}

AgentInstall AgentInstall::locate(const QString &executable, const QString &home,
                                  const IsExecutable &isExecutable, const ReadFile &read)
{
    const QStringList parts = executable.split(u'/', Qt::SkipEmptyParts);
    const QString tool = parts.isEmpty() ? executable : parts.constLast();

    std::optional<QString> nodeVersion;
    for (qsizetype index = 1; index < parts.size() && !nodeVersion; ++index) {
        const QString &before = parts.at(index - 1);
        if ((before == u"node" || before == u"node-versions" || before == u"nodejs")
            && looksLikeVersion(parts.at(index)))
            nodeVersion = parts.at(index);
    }

    const Origin found = originOf(parts, executable, home, nodeVersion);
    AgentInstall install{executable, found.origin, found.version, {}};
    if (!install.version) {
        install.version = manifestVersion(parts, read);
        for (qsizetype index = parts.size() - 2; index >= 0 && !install.version; --index) {
            if (looksLikeVersion(parts.at(index)))
                install.version = withoutV(parts.at(index));
        }
    }

    const QString own = resolved(executable);
    for (const QString &folder : toolFolders(home)) {
        const QString copy = folder + u'/' + tool;
        if (isExecutable(copy) && resolved(copy) != own)
            install.others.append(copy);
    }
    return install;
}

} // namespace zoradur
