#include "HistoryCommand.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Result<HistoryCommand> failure(const QString &message)
{
    return Result<HistoryCommand>::failure(message);
}

} // namespace

const QString &HistoryCommand::usage()
{
    static const QString text = u"Use history forget <host> [--subdomains] [--json] or history "
                                u"clear --hour|--today|--all [--json]."_s;
    return text;
}

Result<HistoryCommand> HistoryCommand::parse(QStringList arguments)
{
    const bool json = arguments.removeAll(u"--json"_s) > 0;
    if (arguments.isEmpty())
        return failure(usage());
    const QString verb = arguments.takeFirst();

    if (verb == u"clear"_s) {
        static constexpr std::array options{std::pair{u"--hour", HistoryRange::hour},
                                            std::pair{u"--today", HistoryRange::today},
                                            std::pair{u"--all", HistoryRange::all}};
        QList<HistoryRange> ranges;
        for (const QString &argument : std::as_const(arguments)) {
            for (const auto &[option, range] : options) {
                if (argument == QStringView(option))
                    ranges.append(range);
            }
        }
        if (ranges.size() != 1 || arguments.size() != 1)
            return failure(u"Choose one of --hour, --today and --all. "_s + usage());
        return HistoryCommand{ranges.first(), json};
    }

    if (verb == u"forget"_s) {
        const bool subdomains = arguments.removeAll(u"--subdomains"_s) > 0;
        if (arguments.size() != 1 || arguments.first().startsWith(u'-'))
            return failure(usage());
        const std::optional<HostMatch> match = HostMatch::fromInput(arguments.first(), subdomains);
        if (!match)
            return failure(u"'"_s + arguments.first()
                           + u"' isn't a host name, an IP address or a URL."_s);
        return HistoryCommand{*match, json};
    }

    return failure(u"Unknown history command '"_s + verb + u"'. "_s + usage());
}

} // namespace zoradur
