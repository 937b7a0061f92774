#include "LidRelayRequest.h"

#include "LidText.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A decimal whole number with an optional sign, nothing else.
std::optional<qint64> wholeNumber(const QString &text)
{
    static const QRegularExpression digits(u"^[+-]?[0-9]+$"_s);
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint32> owner(const QString &text)
{
    const std::optional<qint64> value = wholeNumber(text);
    if (!value || *value <= 0 || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*value);
}

} // namespace

QString LidRelayRequest::command() const
{
    if (const auto *release = std::get_if<Release>(&form))
        return u"lid|release|"_s + QString::number(release->owner);
    const Hold &hold = std::get<Hold>(form);
    QString reason = hold.reason;
    reason.replace(u'\n', u' ');
    if (const std::optional<qsizetype> end = LidText::endOfCharacters(reason, reasonLimit))
        reason.truncate(*end);
    const double seconds = std::trunc(hold.until.secondsSince1970());
    return u"lid|hold|"_s + QString::number(qint64(seconds)) + u'|'
        + QString::number(hold.owner) + u'|' + reason;
}

std::optional<LidRelayRequest> LidRelayRequest::parse(const QString &text)
{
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
    if (pieces.size() < 3 || pieces.at(0) != "lid"_L1)
        return std::nullopt;
    if (pieces.at(1) == "hold"_L1 && pieces.size() == 5) {
        const std::optional<qint64> until = wholeNumber(pieces.at(2));
        const std::optional<qint32> holder = owner(pieces.at(3));
        const QString &reason = pieces.at(4);
        if (!until || !holder || LidText::endOfCharacters(reason, reasonLimit))
            return std::nullopt;
        return LidRelayRequest{Hold{Date::fromSecondsSince1970(double(*until)), *holder,
                                    reason.isEmpty() ? u"Command line"_s : reason}};
    }
    if (pieces.at(1) == "release"_L1 && pieces.size() == 3) {
        if (const std::optional<qint32> holder = owner(pieces.at(2)))
            return LidRelayRequest{Release{*holder}};
    }
    return std::nullopt;
}

} // namespace zoradur
