#include "VerdictRequest.h"

#include "FilterModel/HostName.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

std::optional<VerdictRequest> VerdictRequest::parse(const QString &text)
{
    if (!text.startsWith("verdict|"_L1))
        return std::nullopt;
    // At most five pieces: the last keeps any further "|".
    QStringList pieces;
    qsizetype from = 0;
    while (pieces.size() < 4) {
        const qsizetype bar = text.indexOf(u'|', from);
        if (bar < 0)
            break;
        pieces.append(text.mid(from, bar - from));
        from = bar + 1;
    }
    pieces.append(text.mid(from));
    const auto piece = [&pieces](qsizetype index) -> std::optional<QString> {
        const QString value = pieces.value(index);
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    };
    VerdictRequest request;
    request.app = piece(1);
    if (const std::optional<QString> host = piece(2))
        request.host = HostName::normalize(*host);
    request.port = piece(3);
    request.direction = pieces.value(4) == "incoming"_L1 ? u"incoming"_s : u"outgoing"_s;
    if (!request.app && !request.host)
        return std::nullopt;
    return request;
}

} // namespace zoradur
