#pragma once

#include "Models/LocalFiles.h"
#include "Platform/Notifier.h"

#include <QObject>
#include <QString>

namespace zoradur {

// Tells the person, once a run, that one of the app's files did not decode and what was reset
// with it, so settings that went back to their defaults do not look like a fault of their
// own. Every file moved aside is logged where it is moved; this only adds the notice. Made
// before the stores load their files, so their first loads are heard too.
class MovedAsideNotice : public QObject
{
    Q_OBJECT

public:
    // `root` is the app's folder, where the store files are named from.
    MovedAsideNotice(QString root, Notifier &notifier, QObject *parent = nullptr);

    // What the person reads about a file moved aside from the folder at `root`.
    [[nodiscard]] static NotificationRequest notice(const QString &root,
                                                    const MovedAsideFile &file);

private:
    void heard(const MovedAsideFile &file);

    QString m_root;
    Notifier &m_notifier;
    bool m_told = false;
    // Last, so it is the first to go: nothing is heard by a notice half taken down.
    LocalFiles::MovedAsideListener m_listener;
};

} // namespace zoradur
