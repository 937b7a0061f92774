#include "XdgLoginItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Quoted as the desktop entry specification wants an Exec argument: in double quotes, with
// the four characters that stay special inside them escaped, and "%" doubled (a field code
// otherwise). Nothing runs this through a shell.
QString quotedExecArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

} // namespace

XdgLoginItems::XdgLoginItems(QString autostartFolder, QString executable)
    : m_folder(std::move(autostartFolder))
    , m_executable(std::move(executable))
{ }

QString XdgLoginItems::defaultAutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/autostart"_s;
}

QString XdgLoginItems::entryPath() const
{
    return m_folder + u"/co.orvel.zoradur.desktop"_s;
}

LoginItems::Status XdgLoginItems::status() const
{
    if (m_executable.isEmpty() || !QFileInfo(m_executable).isExecutable())
        return Status::notFound;
    return QFileInfo::exists(entryPath()) ? Status::enabled : Status::notRegistered;
}

Result<void> XdgLoginItems::registerApp()
{
    if (!QDir().mkpath(m_folder))
        return Result<void>::failure(
            QCoreApplication::translate("LoginItems", "Couldn’t create %1.").arg(m_folder));
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return Result<void>::failure(file.errorString());
    const QString entry = u"[Desktop Entry]\n"
                          u"Type=Application\n"
                          u"Name=Zoradur\n"
                          u"Icon=co.orvel.zoradur\n"
                          u"Exec="_s
        + quotedExecArgument(m_executable) + u"\nX-GNOME-Autostart-enabled=true\n"_s;
    file.write(entry.toUtf8());
    if (!file.commit())
        return Result<void>::failure(file.errorString());
    return {};
}

} // namespace zoradur
