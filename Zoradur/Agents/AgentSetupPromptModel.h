#pragma once

#include "Shell/DeferStep.h"
#include "Shell/Pasteboard.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The link that copies a setup prompt for an agent the app does not connect itself. The prompt
// points the agent at the skills folder installed with the app, so that nothing is fetched and
// run from elsewhere; it is the same in every language. After a copy the link says so for two
// seconds (each copy starts its own two seconds).
class AgentSetupPromptModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::Pasteboard *pasteboard MEMBER m_pasteboard NOTIFY pasteboardChanged
                   REQUIRED)
    Q_PROPERTY(QString skillsFolder MEMBER m_skillsFolder NOTIFY skillsFolderChanged)
    // No agent was found: the link asks for the prompt in other words.
    Q_PROPERTY(bool alone READ alone WRITE setAlone NOTIFY stateChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY stateChanged)
    // Why the last copy failed; shown in the title's place while it lasts.
    Q_PROPERTY(QString failure READ failure NOTIFY stateChanged)

public:
    static constexpr int copiedMilliseconds = 2000;

    explicit AgentSetupPromptModel(QObject *parent = nullptr);

    // The prompt for an app whose skills lie in the folder (none known: the folder's name).
    [[nodiscard]] static QString prompt(const QString &skillsFolder);

    bool alone() const { return m_alone; }
    void setAlone(bool alone);
    bool copied() const { return m_copied; }
    QString title() const;
    QString symbol() const;
    QString failure() const { return m_failure; }
    // Tests run the two seconds themselves.
    void setDefer(DeferStep defer) { m_defer = std::move(defer); }

    Q_INVOKABLE void copy();

Q_SIGNALS:
    void pasteboardChanged();
    void skillsFolderChanged();
    void stateChanged();

private:
    QPointer<Pasteboard> m_pasteboard;
    QString m_skillsFolder;
    bool m_alone = false;
    bool m_copied = false;
    QString m_failure;
    DeferStep m_defer = timerDefer();
};

} // namespace zoradur
