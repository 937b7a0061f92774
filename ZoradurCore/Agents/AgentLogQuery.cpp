#include "AgentLogQuery.h"

#include <QCoreApplication>
#include <QDate>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("AgentLogQuery", source);
}

AgentLogQuery::Failure failure(const QString &message)
{
    return {message + u' ' + AgentLogQuery::usage()};
}

std::optional<double> unitSeconds(QChar unit)
{
    switch (unit.unicode()) {
    case u'm':
        return 60.0;
    case u'h':
        return 3600.0;
    case u'd':
        return 86'400.0;
    case u'w':
        return 604'800.0;
    default:
        return std::nullopt;
    }
}

// "1.5h": a real above 0 and at most 10000, and a unit.
std::optional<Date> relative(const QString &value, Date now)
{
    if (value.size() < 2)
        return std::nullopt;
    const std::optional<double> unit = unitSeconds(value.back());
    const QString number = value.chopped(1);
    if (!unit || std::ranges::any_of(number, [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    bool ok = false;
    const double amount = number.toDouble(&ok);
    if (!ok || !(amount > 0.0 && amount <= 10'000.0))
        return std::nullopt;
    return now.addingSeconds(-amount * *unit);
}

} // namespace

QString AgentLogQuery::usage()
{
    return text("Use agent-log [--all] [--since 2h|3d|2026-10-30] [--agent claude] [--flagged] "
                "[--json].");
}

std::variant<AgentLogQuery, AgentLogQuery::Failure>
AgentLogQuery::parse(const QStringList &arguments, Date now, const Calendar &calendar)
{
    AgentLogQuery query;
    qsizetype index = !arguments.isEmpty() && arguments.constFirst() == "agent-log"_L1 ? 1 : 0;
    const auto sinceFailure = [] {
        return failure(text("--since takes 30m, 2h, 3d, today, yesterday or a date such as "
                            "2026-10-30."));
    };
    while (index < arguments.size()) {
        const QString &argument = arguments.at(index);
        if (argument == "--all"_L1) {
            query.all = true;
        } else if (argument == "--json"_L1) {
            query.json = true;
        } else if (argument == "--flagged"_L1) {
            query.flagged = true;
        } else if (argument == "--since"_L1) {
            if (index + 1 >= arguments.size())
                return sinceFailure();
            const std::optional<Date> since = parseSince(arguments.at(index + 1), now, calendar);
            if (!since)
                return sinceFailure();
            query.since = since;
            ++index;
        } else if (argument == "--agent"_L1) {
            if (index + 1 >= arguments.size() || arguments.at(index + 1).isEmpty()
                || arguments.at(index + 1).startsWith(u'-'))
                return failure(text("--agent takes a name such as claude, codex, cursor or "
                                    "gemini."));
            query.agent = arguments.at(index + 1);
            ++index;
        } else {
            return AgentLogQuery::Failure{text("Unexpected '%1'.").arg(argument) + u' '
                                          + usage()};
        }
        ++index;
    }
    return query;
}

std::optional<Date> AgentLogQuery::parseSince(const QString &value, Date now,
                                              const Calendar &calendar)
{
    const QString lowered = value.toLower();
    const Date today = calendar.startOfDay(now);
    if (lowered == "today"_L1)
        return today;
    if (lowered == "yesterday"_L1) {
        const std::optional<Date> dayBefore = calendar.addingDays(today, -1);
        return dayBefore ? std::optional<Date>(calendar.startOfDay(*dayBefore)) : std::nullopt;
    }
    if (const std::optional<Date> back = relative(lowered, now))
        return back;
    // A date and time with its zone; one in the future is refused outright.
    const QString upper = value.toUpper();
    if (upper.contains(u'T')) {
        if (const std::optional<Date> moment = Date::fromIso8601(upper)) {
            if (*moment > now)
                return std::nullopt;
            return moment;
        }
    }
    const QDate day = QDate::fromString(value, u"yyyy-MM-dd"_s);
    if (!day.isValid())
        return std::nullopt;
    const std::optional<Date> start = calendar.date(day, QTime(0, 0));
    if (!start || *start > now)
        return std::nullopt;
    return start;
}

bool AgentLogQuery::matches(const AgentLogEntry &entry) const
{
    if (!agent)
        return true;
    const QString wanted = agent->toLower();
    return entry.agentID.startsWith(wanted) || entry.agent.toLower().startsWith(wanted);
}

QList<AgentLogEntry> AgentLogQuery::select(const QList<AgentLogEntry> &entries,
                                           const QList<qint32> &preferred) const
{
    QList<AgentLogEntry> chosen;
    for (const AgentLogEntry &entry : entries) {
        if (matches(entry))
            chosen.append(entry);
    }
    if (since) {
        chosen.removeIf([this](const AgentLogEntry &entry) {
            return entry.end && *entry.end < *since;
        });
    } else if (!all) {
        const auto current = std::ranges::find_if(chosen, [&](const AgentLogEntry &entry) {
            return entry.running && preferred.contains(entry.pid);
        });
        if (current != chosen.cend())
            chosen = {*current};
        else if (!chosen.isEmpty())
            chosen = {chosen.constFirst()};
    }
    if (flagged) {
        for (AgentLogEntry &entry : chosen)
            entry.hosts.removeIf([](const AgentHostSummary &row) { return !row.isFlagged(); });
    }
    return chosen;
}

} // namespace zoradur
