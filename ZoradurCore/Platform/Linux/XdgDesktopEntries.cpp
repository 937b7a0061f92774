#include "XdgDesktopEntries.h"

#include "FilterModel/AgentIdentifier.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Desktop files are small; anything larger is no desktop file.
constexpr qint64 largestEntry = 256 * 1024;

// Programs that start other programs: the process that runs is then not the one named, and
// every other use of the same program would pass for the application.
constexpr std::array launchers{u"sh",         u"bash", u"dash",     u"zsh",        u"env",
                               u"perl",       u"java", u"flatpak",  u"snap",       u"gjs",
                               u"mono",       u"wine", u"sudo",     u"pkexec",     u"xdg-open",
                               u"gtk-launch", u"gio",  u"exo-open", u"kioclient5", u"electron"};

bool isLauncher(QStringView name)
{
    return AgentIdentifier::isInterpreter(name)
        || std::find(launchers.begin(), launchers.end(), name) != launchers.end();
}

// The general escapes of desktop-file values: \s, \n, \t, \r and \\.
QString unescapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            out.append(u' ');
            break;
        case 'n':
            out.append(u'\n');
            break;
        case 't':
            out.append(u'\t');
            break;
        case 'r':
            out.append(u'\r');
            break;
        case '\\':
            out.append(u'\\');
            break;
        default:
            out.append(u'\\');
            out.append(next);
        }
    }
    return out;
}

// The arguments of an Exec value: separated by spaces, a double-quoted argument may hold
// spaces, and inside quotes a backslash takes the next character literally.
QStringList arguments(QStringView exec)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size())
                current.append(exec[++i]);
            else
                current.append(c);
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                args.append(std::exchange(current, QString()));
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == u'"')
            quoted = true;
        else
            current.append(c);
    }
    if (inArgument)
        args.append(current);
    return args;
}

bool isAssignment(const QString &argument)
{
    const qsizetype equals = argument.indexOf(u'=');
    return equals > 0 && !argument.left(equals).contains(u'/');
}

} // namespace

QStringList XdgDesktopEntries::applicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

std::optional<XdgDesktopEntries::Entry> XdgDesktopEntries::parse(const QByteArray &file)
{
    std::optional<Entry> entry;
    bool inEntry = false;
    for (const QByteArray &rawLine : file.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Only the first [Desktop Entry] group counts; actions follow it.
            if (entry && inEntry)
                break;
            inEntry = line == "[Desktop Entry]";
            if (inEntry)
                entry.emplace();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inEntry || equals <= 0)
            continue;
        // Localised keys ("Name[de]") carry a bracket and are none of the keys read here.
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.sliced(equals + 1).trimmed());
        if (key == "Exec")
            entry->exec = unescapeValue(value);
        else if (key == "Name")
            entry->name = unescapeValue(value);
        else if (key == "Type")
            entry->application = value == "Application"_L1;
        else if ((key == "Hidden" || key == "NoDisplay") && value == "true"_L1)
            entry->shown = false;
    }
    return entry;
}

std::optional<QString> XdgDesktopEntries::program(const QString &exec)
{
    const QStringList args = arguments(exec);
    qsizetype at = 0;
    if (at < args.size() && (args[at] == "env"_L1 || args[at].endsWith("/env"_L1))) {
        ++at;
        while (at < args.size() && (args[at].startsWith(u'-') || isAssignment(args[at]))) {
            // "-u NAME" and "-C FOLDER" take the next argument with them.
            if (args[at] == "-u"_L1 || args[at] == "-C"_L1)
                ++at;
            ++at;
        }
    }
    if (at >= args.size() || args[at].isEmpty() || args[at].startsWith(u'%'))
        return std::nullopt;
    return args[at];
}

XdgDesktopEntries::XdgDesktopEntries(QStringList folders, QStringList searchPath)
    : m_folders(folders.isEmpty() ? applicationFolders() : std::move(folders))
    , m_searchPath(std::move(searchPath))
{
    if (m_searchPath.isEmpty())
        m_searchPath = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
}

QList<QDateTime> XdgDesktopEntries::stamps() const
{
    QList<QDateTime> times;
    for (const QString &folder : m_folders)
        times.append(QFileInfo(folder).lastModified());
    return times;
}

std::optional<QString> XdgDesktopEntries::resolve(const QString &program) const
{
    QString path;
    if (program.contains(u'/')) {
        if (!QDir::isAbsolutePath(program))
            return std::nullopt;
        path = program;
    } else {
        for (const QString &folder : m_searchPath) {
            const QString candidate = QDir(folder).filePath(program);
            if (QFileInfo(candidate).isExecutable()) {
                path = candidate;
                break;
            }
        }
    }
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    return resolved;
}

QList<XdgDesktopEntries::Application> XdgDesktopEntries::applications() const
{
    QList<Application> applications;
    QSet<QString> ids;
    for (const QString &folder : std::as_const(m_folders)) {
        const QDir root(folder);
        QDirIterator files(folder, {u"*.desktop"_s}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // A file in a subfolder has the folders in its id, joined by dashes.
            QString id = root.relativeFilePath(file.fileName());
            id.chop(QStringView(u".desktop").size());
            id.replace(u'/', u'-');
            if (ids.contains(id) || file.size() > largestEntry
                || !file.open(QIODevice::ReadOnly))
                continue;
            const std::optional<Entry> entry = parse(file.read(largestEntry));
            if (!entry)
                continue;
            // An earlier folder's entry stands for the id, even a hidden one (the user's way
            // of removing an application).
            ids.insert(id);
            if (!entry->application || !entry->shown)
                continue;
            const std::optional<QString> named = program(entry->exec);
            if (!named)
                continue;
            const QString programName = QFileInfo(*named).fileName();
            const std::optional<QString> path = resolve(*named);
            if (isLauncher(programName) || (path && isLauncher(QFileInfo(*path).fileName())))
                continue;
            applications.append({id, entry->name.isEmpty() ? id : entry->name, file.fileName(),
                                 programName, path});
        }
    }
    return applications;
}

DesktopEntries::Launched XdgDesktopEntries::launched() const
{
    const QMutexLocker locker(&m_lock);
    QList<QDateTime> now = stamps();
    if (m_stamps == now)
        return m_launched;
    Launched launched;
    for (const Application &application : applications()) {
        launched.names.insert(application.programName);
        if (application.programPath)
            launched.paths.insert(*application.programPath);
    }
    m_stamps = std::move(now);
    m_launched = launched;
    return launched;
}

} // namespace zoradur
