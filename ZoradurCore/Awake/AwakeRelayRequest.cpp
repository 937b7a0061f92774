#include "AwakeRelayRequest.h"

#include "AwakeOptions.h"
#include "AwakeSettings.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The longest --for the command line takes.
constexpr qint64 longestHold = 86'400;

std::optional<qint64> wholeNumber(QStringView text, qint64 least, qint64 most)
{
    static const QRegularExpression digits(u"^[0-9]{1,9}$"_s);
    if (!digits.match(text.toString()).hasMatch())
        return std::nullopt;
    const qint64 value = text.toLongLong();
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

bool isWatchableApp(const QString &app)
{
    return app.contains(u'.') || app.startsWith("process:"_L1);
}

} // namespace

std::optional<AwakeRelayRequest> AwakeRelayRequest::from(const AwakeOptions &options,
                                                         bool quietGiven)
{
    if (options.untilQuiet)
        return AwakeRelayRequest{UntilQuiet{
                options.app,
                quietGiven ? std::optional<int>(options.quietMinutes) : std::nullopt}};
    if (options.frontmost) {
        std::optional<qint64> seconds;
        if (options.duration)
            seconds = qint64(std::ceil(*options.duration));
        return AwakeRelayRequest{WhileFrontmost{*options.frontmost, options.display, seconds}};
    }
    return std::nullopt;
}

QString AwakeRelayRequest::command() const
{
    if (const auto *quiet = std::get_if<UntilQuiet>(&form))
        return u"power|until-quiet|"_s
            + (quiet->quietMinutes ? QString::number(*quiet->quietMinutes) : QString()) + u'|'
            + quiet->app.value_or(QString());
    const auto &front = std::get<WhileFrontmost>(form);
    return u"power|while-frontmost|"_s + (front.display ? u"1"_s : u"0"_s) + u'|'
        + (front.seconds ? QString::number(*front.seconds) : QString()) + u'|' + front.app;
}

std::optional<AwakeRelayRequest> AwakeRelayRequest::parse(const QString &text)
{
    const QStringList pieces = text.split(u'|');
    if (pieces.size() < 4 || pieces.at(0) != "power"_L1)
        return std::nullopt;
    if (pieces.at(1) == "until-quiet"_L1 && pieces.size() >= 4) {
        UntilQuiet quiet;
        if (!pieces.at(2).isEmpty()) {
            const std::optional<qint64> minutes =
                    wholeNumber(pieces.at(2), AwakeSettings::quietMinutesRange.lowest,
                                AwakeSettings::quietMinutesRange.highest);
            if (!minutes)
                return std::nullopt;
            quiet.quietMinutes = int(*minutes);
        }
        const QString app = pieces.sliced(3).join(u'|');
        if (!app.isEmpty()) {
            if (!isWatchableApp(app))
                return std::nullopt;
            quiet.app = app;
        }
        return AwakeRelayRequest{quiet};
    }
    if (pieces.at(1) == "while-frontmost"_L1 && pieces.size() >= 5) {
        WhileFrontmost front;
        if (pieces.at(2) != "0"_L1 && pieces.at(2) != "1"_L1)
            return std::nullopt;
        front.display = pieces.at(2) == "1"_L1;
        if (!pieces.at(3).isEmpty()) {
            front.seconds = wholeNumber(pieces.at(3), 1, longestHold);
            if (!front.seconds)
                return std::nullopt;
        }
        front.app = pieces.sliced(4).join(u'|');
        if (front.app.trimmed().isEmpty() || front.app.startsWith(u'-'))
            return std::nullopt;
        return AwakeRelayRequest{front};
    }
    return std::nullopt;
}

} // namespace zoradur
