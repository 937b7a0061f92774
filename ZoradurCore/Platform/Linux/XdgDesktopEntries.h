#pragma once

#include "Platform/DesktopEntries.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// The desktop entries in the applications folders of the XDG data directories (the user's
// first). An entry that launchers hide (Hidden, NoDisplay) or that is no application is
// passed over. Folders are scanned again when one of them changed.
class XdgDesktopEntries final : public DesktopEntries
{
public:
    // What one desktop file says about the program it starts.
    struct Entry
    {
        QString exec; // the Exec value, string escapes undone
        QString name; // the unlocalised Name
        bool application = false; // Type=Application
        bool shown = true; // neither Hidden nor NoDisplay

        bool operator==(const Entry &) const = default;
    };

    // The applications folders of the XDG data directories, the user's first.
    [[nodiscard]] static QStringList applicationFolders();
    // The [Desktop Entry] group of a desktop file; none without one.
    [[nodiscard]] static std::optional<Entry> parse(const QByteArray &file);
    // The program an Exec value starts: its first argument with the quoting undone, after
    // "env" with its options and variable assignments; none when there is none.
    [[nodiscard]] static std::optional<QString> program(const QString &exec);

    // `folders` empty: the XDG applications folders; `searchPath` empty: $PATH.
    explicit XdgDesktopEntries(QStringList folders = {}, QStringList searchPath = {});

    // One application a launcher offers.
    struct Application
    {
        QString id; // the desktop file id ("org.gnome.Maps")
        QString name;
        QString file; // the desktop file
        QString programName; // the file name of the program it starts
        std::optional<QString> programPath; // that program, links resolved

        bool operator==(const Application &) const = default;
    };

    Launched launched() const override;
    // The applications a launcher offers, one per desktop file id (the user's folder wins),
    // leaving out those whose program only starts another one.
    [[nodiscard]] QList<Application> applications() const;

private:
    // The program as a path with its links resolved, found in the search path when it is a
    // bare name; none when it cannot be found.
    std::optional<QString> resolve(const QString &program) const;
    QList<QDateTime> stamps() const;

    QStringList m_folders;
    QStringList m_searchPath;
    mutable QMutex m_lock;
    mutable std::optional<QList<QDateTime>> m_stamps;
    mutable Launched m_launched;
};

} // namespace zoradur
