#include "AgentSetupPromptModel.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AgentSetupPromptModel::AgentSetupPromptModel(QObject *parent)
    : QObject(parent)
{ }

QString AgentSetupPromptModel::prompt(const QString &skillsFolder)
{
    const QString folder = skillsFolder.isEmpty()
        ? u"from the `skills` folder that came with the app"_s
        : u"from the folder `"_s + skillsFolder + u"` that came with the app"_s;
    return u"Set up Zoradur for me on this computer. Its `zoradur` command is already installed. "
           u"Add Zoradur's skills "_s
        + folder
        + u"; if you can't use skills, add the MCP server `zoradur mcp` instead. Then run "
          u"`zoradur diagnose --json` and tell me in two lines how my connection looks."_s;
}

void AgentSetupPromptModel::setAlone(bool alone)
{
    if (m_alone == alone)
        return;
    m_alone = alone;
    Q_EMIT stateChanged();
}

QString AgentSetupPromptModel::title() const
{
    if (!m_failure.isEmpty())
        return m_failure;
    if (m_copied)
        return QCoreApplication::translate("AgentSetupPromptLink",
                                           "Copied. Paste it into your agent.");
    if (m_alone)
        return QCoreApplication::translate("AgentSetupPromptLink",
                                           "Copy the setup prompt for your agent");
    return QCoreApplication::translate("AgentSetupPromptLink",
                                       "Another agent? Copy the setup prompt");
}

QString AgentSetupPromptModel::symbol() const
{
    return m_copied ? u"checkmark"_s : u"doc.on.doc"_s;
}

void AgentSetupPromptModel::copy()
{
    const Result<void> copiedNow = m_pasteboard
        ? m_pasteboard->copyText(prompt(m_skillsFolder))
        : Result<void>::failure(QCoreApplication::translate(
            "Pasteboard", "Copying isn’t available without a desktop session."));
    m_copied = copiedNow.ok();
    m_failure = copiedNow.ok() ? QString() : copiedNow.message();
    Q_EMIT stateChanged();
    m_defer(copiedMilliseconds, this, [this] {
        m_copied = false;
        m_failure.clear();
        Q_EMIT stateChanged();
    });
}

} // namespace zoradur
