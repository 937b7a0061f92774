#include "ApprovalDecider.h"

#include "ApprovalGroup.h"
#include "FilterControl/DeveloperName.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace DeciderProviders {

QString title(DeciderProvider provider)
{
    switch (provider) {
    case DeciderProvider::jev:
        return QCoreApplication::translate("DeciderProvider", "Jev decision model");
    case DeciderProvider::luna:
        return QCoreApplication::translate("DeciderProvider", "GPT-6 Luna decisions");
    case DeciderProvider::apple:
        return QCoreApplication::translate("DeciderProvider",
                                           "Apple Intelligence, on this computer");
    }
    return {};
}

QString model(DeciderProvider provider)
{
    switch (provider) {
    case DeciderProvider::jev:
        return u"~typesafe/jev-latest"_s;
    case DeciderProvider::luna:
        return u"openai/gpt-6-luna-decisions"_s;
    case DeciderProvider::apple:
        return u"on-device"_s;
    }
    return {};
}

bool needsKey(DeciderProvider provider)
{
    return provider != DeciderProvider::apple;
}

QString unavailableReason(DeciderProvider provider)
{
    if (provider != DeciderProvider::apple)
        return {};
    return QCoreApplication::translate("DeciderProvider",
                                       "On-device descriptions require macOS 26 and an app build "
                                       "with Apple Intelligence support.");
}

DeciderProvider fromStored(const QString &stored)
{
    return fromRawValue<DeciderProvider>(stored).value_or(DeciderProvider::jev);
}

} // namespace DeciderProviders

namespace ApprovalDecider {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("ApprovalDecider", text);
}

QString cut(const QString &text, qsizetype length)
{
    return text.left(length);
}

bool everyMember(const ApprovalGroup &group, bool (*test)(const PendingApproval &))
{
    return std::all_of(group.members.cbegin(), group.members.cend(), test);
}

} // namespace

std::optional<DeciderVerdict> ruleVerdict(const ApprovalGroup &group,
                                          const std::optional<QString> &agentRequest)
{
    using Decision = DeciderVerdict::Decision;
    const auto &members = group.members;
    if (std::any_of(members.cbegin(), members.cend(),
                    [](const PendingApproval &m) { return !m.signatureValid; }))
        return DeciderVerdict{Decision::ask,
                              translated("Its signature isn’t valid, so you decide.")};
    if (agentRequest
        && std::any_of(members.cbegin(), members.cend(), [&agentRequest](const PendingApproval &m) {
               return m.id() == *agentRequest;
           }))
        return DeciderVerdict{Decision::ask,
                              translated("An agent asked to allow it, so you confirm.")};
    if (group.verdict == ExplainerVerdict::avoid && group.apple
        && everyMember(group, &ApprovalGrouping::isAppleProcess))
        return DeciderVerdict{Decision::allow, translated("macOS needs it to work.")};
    return std::nullopt;
}

QString cleaned(const QString &text)
{
    static const QString structure = u"\"{}[]<>`"_s;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || structure.contains(c))
            continue;
        out.append(c);
    }
    return out;
}

QString shortenedPath(const QString &path)
{
    const QStringList parts = path.split(u'/');
    if (parts.size() >= 4 && parts.at(1) == "Users"_L1)
        return u"~/"_s + parts.mid(3).join(u'/');
    return path;
}

QString describe(const ApprovalGroup &group)
{
    QStringList lines;
    const bool plainTitle = !group.feature && !group.verdict;
    lines.append(u"Name: "_s + (plainTitle ? cut(cleaned(group.title), 80) : group.title));
    if (group.apple) {
        lines.append(u"Part of macOS, signed by Apple."_s);
    } else {
        const QString developer = group.members.isEmpty()
            ? u"unknown"_s
            : DeveloperName::displayName(group.members.first().signer, group.members.first().team);
        lines.append(u"Developer (from its signature): "_s + cut(cleaned(developer), 80));
    }
    if (!group.isAppleSoftware())
        lines.append(u"Zoradur doesn't recognise it."_s);
    if (group.verdict)
        lines.append(u"Zoradur's verdict: "_s + rawValue(*group.verdict)
                     + u" (safe = blocking breaks nothing, caution = stops a feature, avoid = "
                       "macOS needs it)"_s);
    if (group.summary)
        lines.append(u"What it is: "_s + *group.summary);
    if (group.breaks)
        lines.append(u"If blocked: "_s + *group.breaks);
    QStringList processes;
    for (const PendingApproval &member : group.members.mid(0, 8))
        processes.append(cut(cleaned(member.process), 48));
    lines.append(u"Process names reported by the app: "_s + processes.join(u", "_s));
    if (!group.members.isEmpty() && group.members.first().path)
        lines.append(u"Path: "_s + cut(cleaned(shortenedPath(*group.members.first().path)), 160));
    QSet<QString> unique;
    for (const PendingApproval &member : group.members) {
        for (const PendingApproval::Destination &destination : member.destinations) {
            if (const auto name = destination.host ? destination.host : destination.address)
                unique.insert(*name);
        }
    }
    if (!unique.isEmpty()) {
        QStringList destinations = unique.values();
        std::sort(destinations.begin(), destinations.end());
        destinations = destinations.mid(0, 5);
        for (QString &destination : destinations)
            destination = cut(cleaned(destination), 80);
        lines.append(u"Wants to reach: "_s + destinations.join(u", "_s));
    }
    return lines.join(u'\n');
}

QJsonObject requestBody(const QList<ApprovalGroup> &groups, const QString &goal,
                        const QString &model)
{
    const QJsonObject criteria{
        {u"allow"_s, u"It is something the goal needs, or macOS needs it to keep working."_s},
        {u"block"_s, u"The goal says to avoid it, or nothing the person relies on needs it."_s},
    };
    QJsonObject questions;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        questions.insert(u"q"_s + QString::number(i),
                         QJsonObject{
                             {u"type"_s, u"choice"_s},
                             {u"instructions"_s,
                              QString(u"Should this be allowed to use the network?\n"_s
                                      + describe(groups.at(i)))},
                             {u"criteria"_s, criteria},
                         });
    }
    return QJsonObject{
        {u"model"_s, model},
        {u"state"_s,
         QString(u"A firewall on someone's computer asks whether apps may use the network. The "
                 "person's goal, in their words: \""_s
                 + goal + u"\". A wrong block confuses people; a wrong allow costs data."_s)},
        {u"questions"_s, questions},
    };
}

QMap<int, DeciderVerdict> verdicts(const QJsonObject &answer, int count, double threshold)
{
    using Decision = DeciderVerdict::Decision;
    QMap<int, DeciderVerdict> result;
    const QJsonObject answers = answer.value(u"answers"_s).toObject();
    for (int i = 0; i < count; ++i) {
        const QJsonValue entry = answers.value(u"q"_s + QString::number(i));
        if (!entry.isObject())
            continue;
        const QJsonValue choice = entry.toObject().value(u"choice"_s);
        const QJsonValue probabilities = entry.toObject().value(u"probabilities"_s);
        if (!choice.isString() || !probabilities.isObject())
            continue;
        const QJsonValue number = probabilities.toObject().value(choice.toString());
        if (!number.isDouble())
            continue;
        const double p = number.toDouble();
        // A probability outside 0…1 (or none a number can hold) is no confidence at all.
        const bool usable = std::isfinite(p) && p >= 0.0 && p <= 1.0;
        const qint64 percent = usable ? static_cast<qint64>(std::round(p * 100.0)) : 0;
        const QString chosen = choice.toString();
        if (usable && p >= threshold && (chosen == "allow"_L1 || chosen == "block"_L1)) {
            result.insert(
                i,
                DeciderVerdict{
                    chosen == "allow"_L1 ? Decision::allow : Decision::block,
                    translated("%1% sure from your goal.").arg(QString::number(percent))});
        } else {
            result.insert(
                i,
                DeciderVerdict{
                    Decision::ask,
                    translated("Only %1% sure, so you decide.").arg(QString::number(percent))});
        }
    }
    return result;
}

QString instructions(const QString &goal)
{
    return QStringList{
        u"You decide whether apps on someone's computer may use the network, for Zoradur, their "
        "firewall. Their goal, in their words:"_s,
        u"\""_s + goal + u"\""_s,
        u"For the app or macOS feature described, answer with one JSON object and nothing "
        "else:"_s,
        u"{\"decision\": \"allow\" | \"block\" | \"ask\", \"reason\": \"<one short sentence in "
        "plain words for the user>\"}"_s,
        u"Allow what their goal needs or what macOS needs to keep working. Block what their "
        "goal says to avoid, such as background sync, updates or telemetry when they want to "
        "save data. Answer \"ask\" when you are not sure, when the app is unfamiliar, or when "
        "blocking it could break something they rely on that the goal doesn't mention. A "
        "wrong block confuses people; a wrong allow costs data. When in doubt, ask."_s,
    }
        .join(u'\n');
}

std::optional<DeciderVerdict> parseVerdict(const QString &reply)
{
    const qsizetype open = reply.indexOf(u'{');
    const qsizetype close = reply.lastIndexOf(u'}');
    if (open < 0 || close < 0 || close <= open)
        return std::nullopt;
    const QByteArray object = reply.mid(open, close - open + 1).toUtf8();
    const Result<DeciderVerdict> decoded = json::decodeBytes<DeciderVerdict>(object);
    if (!decoded)
        return std::nullopt;
    DeciderVerdict verdict = *decoded;
    verdict.reason = verdict.reason.trimmed().left(200);
    return verdict;
}

} // namespace ApprovalDecider

} // namespace zoradur
