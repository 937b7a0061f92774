#include "HistoryAction.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString relayText(const HistoryAction &action)
{
    if (const auto *match = std::get_if<HostMatch>(&action))
        return u"history|forget|"_s + (match->subdomains ? u'1' : u'0') + u'|' + match->host;
    return u"history|clear|"_s + rawValue(std::get<HistoryRange>(action));
}

std::optional<HistoryAction> historyActionFromRelayText(const QString &text)
{
    const QStringList pieces = text.split(u'|');
    if (pieces.size() <= 2 || pieces.at(0) != u"history"_s)
        return std::nullopt;
    if (pieces.at(1) == u"clear"_s && pieces.size() == 3) {
        if (const std::optional<HistoryRange> range = fromRawValue<HistoryRange>(pieces.at(2)))
            return HistoryAction(*range);
        return std::nullopt;
    }
    if (pieces.at(1) == u"forget"_s && pieces.size() == 4) {
        const QString &flag = pieces.at(2);
        if (flag != u"0"_s && flag != u"1"_s)
            return std::nullopt;
        if (std::optional<HostMatch> match = HostMatch::fromInput(pieces.at(3), flag == u"1"_s))
            return HistoryAction(std::move(*match));
    }
    return std::nullopt;
}

} // namespace zoradur
