#pragma once

#include "Models/Result.h"
#include "Profiles/SharedProfile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zoradur {

// The app's one queue of opened profile files: from the file manager, a drop on the window and
// the import entries of Settings. Each file is read at once and waits, read or failed, until
// the profile-files row of Settings has shown it; items are shown one at a time, oldest first.
class ProfileFileInbox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.profileInbox")
    // The oldest item's id, empty while nothing waits: a new value asks for it to be shown.
    Q_PROPERTY(QString firstID READ firstID NOTIFY queueChanged)
    Q_PROPERTY(int count READ count NOTIFY queueChanged)

public:
    struct Item
    {
        QUuid id;
        Result<SharedProfile> result;
    };

    // `openSettings` brings Settings up at a row; every opened file asks for "profiles".
    explicit ProfileFileInbox(std::function<void(const QString &)> openSettings,
                              QObject *parent = nullptr);

    const QList<Item> &queue() const { return m_queue; }
    QString firstID() const;
    int count() const { return int(m_queue.size()); }

    // Reads the file and queues what came of it; never fails.
    Q_INVOKABLE void open(const QString &path);
    Q_INVOKABLE void removeFirst();

Q_SIGNALS:
    void queueChanged();

private:
    std::function<void(const QString &)> m_openSettings;
    QList<Item> m_queue;
};

} // namespace zoradur
