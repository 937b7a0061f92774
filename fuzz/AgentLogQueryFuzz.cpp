// The words of `zoradur agent-log`, one per line: every input either parses or fails with a
// message that ends with the usage line, and a parsed time bound is never in the future.
#include "Agents/AgentLogQuery.h"

#include <QTimeZone>

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                           static_cast<qsizetype>(size));
    const QStringList words = text.split(u'\n');
    const Date now = Date::fromSecondsSince1970(1'793'458'800.0);
    const Calendar utc(QTimeZone::utc());
    const auto parsed = AgentLogQuery::parse(words, now, utc);
    if (const auto *failure = std::get_if<AgentLogQuery::Failure>(&parsed)) {
        if (!failure->message.endsWith(AgentLogQuery::usage()))
            std::abort();
        return 0;
    }
    const AgentLogQuery &query = std::get<AgentLogQuery>(parsed);
    if (query.since && *query.since > now)
        std::abort();
    AgentLogEntry entry;
    entry.agentID = words.value(0);
    entry.agent = words.value(1);
    entry.running = true;
    const QList<AgentLogEntry> chosen = query.select({entry, entry}, {0});
    if (chosen.size() > 2)
        std::abort();
    return 0;
}
