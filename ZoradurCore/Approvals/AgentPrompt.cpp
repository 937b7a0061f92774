#include "AgentPrompt.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace AgentPrompt {

QString approvals(int count, const QString &profile)
{
    // One multi-argument arg(), so a title holding "%1" is inserted as written.
    return QCoreApplication::translate(
               "AgentPrompt",
               "Zoradur, my computer's firewall, is asking whether %1 apps and services may "
               "connect, in my %2 profile. Use Zoradur's MCP server: call get_approval_guide "
               "first, then list_approvals, and help me decide. Explain in plain words what "
               "each one is and what stops working if I block it, suggest an answer for "
               "each, and ask me before you allow or block anything.")
        .arg(QString::number(count), profile);
}

QString troubleshooting(const QString &profile)
{
    return QCoreApplication::translate(
               "AgentPrompt",
               "Something on my computer isn't working, and Zoradur, my computer's firewall, "
               "may be blocking it. My profile is %1. Use Zoradur's MCP server: call "
               "get_approval_guide first, then list_blocked_connections and list_rules, find "
               "what Zoradur blocked that could cause it, explain it in plain words, and ask "
               "me before you allow anything.")
        .arg(profile);
}

} // namespace AgentPrompt

namespace ApprovalGuide {

const QString &text()
{
    static const QString guide =
        QStringList{
            u"You are helping someone who is not an expert decide which apps may use the network. Be brief and plain."_s,
            u"1. Start from the user's goal. If there is none, ask one question (what must keep working, and is data expensive right now?) and save the answer with set_profile_goal."_s,
            u"2. Work group by group, never process by process. Each group's `apps` are answered together: call decide_approval once per app id in it."_s,
            u"3. keep-allowed: macOS needs these (networking, certificates, sign-in). Recommend allowing them. If many are `apple`, suggest set_new_app_mode allow_apple on instead, which covers all of macOS at once."_s,
            u"4. safe: blocking breaks nothing the user relies on (analytics, crash reports, file sharing servers). Recommend blocking."_s,
            u"5. your-call: say in one line what stops working (`breaks`) and recommend based on the goal. On expensive mobile data, iCloud Photos, macOS updates, the App Store and cloud backup are the big users; Push notifications, Find My and iCloud Keychain use very little."_s,
            u"6. unknown: call explain_connection with the app id, look at the signer and path. An app the user installed and named in their goal: allow. Unsigned or unfamiliar code: block. Otherwise ask."_s,
            u"7. Show the user your proposal as a short list (allow / block, one reason each) and wait for their yes before deciding. A block applies at once; an allow opens a confirmation in Zoradur's window that the user clicks."_s,
            u"8. Prefer `duration` forever for clear cases and `hour` when unsure, so a wrong guess fixes itself."_s,
            u"If something stopped working: list_blocked_connections shows what Zoradur blocked and when; match it to the app the user named, explain, and with their yes allow it with set_app_rule (or decide_approval if it is waiting)."_s,
        }
            .join(u'\n');
    return guide;
}

} // namespace ApprovalGuide

} // namespace zoradur
