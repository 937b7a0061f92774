#include "RelayCommandLine.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace zoradur::RelayCommandLine {

namespace {

constexpr Verb table[] = {
    // A scan retries while the radio is busy.
    {u"scan", 60s},
    {u"connection", 15s},
    {u"approvals", 15s},
    {u"decide", 15s},
    {u"agent", 10s},
    {u"bluetooth", 15s},
    {u"bluetooth-audio", 15s},
    // The app waits up to three seconds for the power helper's reply.
    {u"lid", 15s},
    {u"updaters", 30s},
    {u"power", 10s},
    {u"uploads", 15s},
    {u"household", 30s},
    {u"nodes", 30s},
    // Measuring the upload bit rate takes a few seconds.
    {u"stream", 30s},
    {u"router", 30s},
    {u"verdict", 15s},
    {u"local-reach", 60s},
    {u"casting", 15s},
    {u"cloud-gaming", 15s},
    {u"history", 30s},
    {u"connection-log", 15s},
};

} // namespace

std::span<const Verb> verbs()
{
    return table;
}

std::optional<Verb> verb(QStringView name)
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [name](const Verb &row) { return row.name == name; });
    if (found == std::end(table))
        return std::nullopt;
    return *found;
}

QString requestText(const QStringList &words)
{
    return words.join(u'|');
}

} // namespace zoradur::RelayCommandLine
