#include "AgentEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Anything at the path, a dangling link included.
bool exists(const QString &path)
{
    std::error_code error;
    return std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), error).type()
        != std::filesystem::file_type::not_found;
}

} // namespace

AgentEnvironment::AgentEnvironment(QString home, std::optional<QStringList> applications,
                                   std::optional<QStringList> bin)
    : home(std::move(home))
    , applications(applications ? std::move(*applications) : defaultApplications(this->home))
    , bin(bin ? std::move(*bin) : defaultBin(this->home))
{ }

AgentEnvironment AgentEnvironment::current()
{
    return AgentEnvironment(QDir::homePath());
}

QStringList AgentEnvironment::defaultApplications(const QString &home)
{
    return {
        u"/usr/share/applications"_s,
        u"/usr/local/share/applications"_s,
        u"/var/lib/snapd/desktop/applications"_s,
        u"/var/lib/flatpak/exports/share/applications"_s,
        home + u"/.local/share/applications"_s,
        home + u"/.local/share/flatpak/exports/share/applications"_s,
    };
}

QStringList AgentEnvironment::defaultBin(const QString &home)
{
    // Joined as plain text, as the agents' installers write these paths.
    return {
        u"/home/linuxbrew/.linuxbrew/bin"_s,
        u"/usr/local/bin"_s,
        home + u"/.local/bin"_s,
        home + u"/.claude/local"_s,
        home + u"/.npm-global/bin"_s,
        home + u"/.bun/bin"_s,
        home + u"/.volta/bin"_s,
        home + u"/.opencode/bin"_s,
    };
}

std::optional<QString> AgentEnvironment::appPath(const QStringList &names) const
{
    for (const QString &folder : applications) {
        for (const QString &name : names) {
            const QString path = folder + u'/' + name;
            if (exists(path))
                return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> AgentEnvironment::executable(const QString &name) const
{
    for (const QString &folder : bin) {
        const QString path = folder + u'/' + name;
        const QFileInfo file(path);
        if (file.isFile() && file.isExecutable())
            return path;
    }
    return std::nullopt;
}

} // namespace zoradur
