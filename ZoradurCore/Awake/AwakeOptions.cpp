#include "AwakeOptions.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Failure = Result<AwakeOptions>;

const QStringList flags{u"--until-quiet"_s, u"--display"_s, u"--json"_s, u"--lid-closed"_s};
const QStringList valueOptions{u"--for"_s, u"--app"_s, u"--quiet"_s, u"--while-frontmost"_s};

constexpr double longestHold = 86'400;
constexpr double longestLidHold = 28'800;

std::optional<double> decimal(const QString &text)
{
    // A plain decimal number: digits with an optional point, sign and exponent; no spaces.
    static const QRegularExpression number(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The word after the first occurrence of the option; none when the option is not there.
Result<std::optional<QString>> valueOf(const QStringList &options, const QString &option)
{
    const qsizetype index = options.indexOf(option);
    if (index < 0)
        return std::optional<QString>();
    if (index + 1 >= options.size())
        return Error{option + u" needs a value. Run zoradur awake --help."_s};
    return std::optional<QString>(options.at(index + 1));
}

bool blank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar character) { return character == u' ' || character == u'\t'; });
}

} // namespace

std::optional<double> AwakeOptions::seconds(const QString &text)
{
    if (const std::optional<double> minutes = decimal(text)) {
        if (*minutes > 0)
            return *minutes * 60;
        return std::nullopt;
    }
    double total = 0;
    QString collected;
    for (const QChar character : text.toLower()) {
        if (character.isDigit() || character == u'.') {
            collected.append(character);
            continue;
        }
        double unit = 0;
        if (character == u'h')
            unit = 3600;
        else if (character == u'm')
            unit = 60;
        else if (character == u's')
            unit = 1;
        const std::optional<double> number = decimal(collected);
        if (unit == 0 || !number)
            return std::nullopt;
        total += *number * unit;
        collected.clear();
    }
    if (!collected.isEmpty() || !(total > 0))
        return std::nullopt;
    return total;
}

Result<AwakeOptions> AwakeOptions::parse(const QStringList &arguments)
{
    AwakeOptions options;
    const qsizetype separator = arguments.indexOf(u"--"_s);
    const QStringList words = separator < 0 ? arguments : arguments.first(separator);
    if (separator >= 0)
        options.command = arguments.sliced(separator + 1);

    for (qsizetype index = 1; index < words.size(); ++index) {
        const QString &word = words.at(index);
        if (valueOptions.contains(word))
            ++index;
        else if (!flags.contains(word))
            return Error{u"Unexpected '"_s + word + u"'. Run zoradur awake --help."_s};
    }
    if (separator >= 0 && options.command.isEmpty())
        return Error{u"Name a command after --, e.g. zoradur awake -- make test."_s};

    options.untilQuiet = words.contains(u"--until-quiet"_s);
    options.display = words.contains(u"--display"_s);
    options.json = words.contains(u"--json"_s);
    options.lidClosed = words.contains(u"--lid-closed"_s);

    const Result<std::optional<QString>> forValue = valueOf(words, u"--for"_s);
    if (!forValue)
        return forValue.error();
    if (*forValue) {
        const std::optional<double> held = seconds(**forValue);
        if (!held || *held < 1 || *held > longestHold)
            return Error{u"--for takes a duration such as 45s, 90m or 2h, up to 24h."_s};
        options.duration = held;
    }
    if (int(options.duration.has_value()) + int(options.untilQuiet) + int(options.runsCommand())
        > 1)
        return Error{u"Choose one of --for, --until-quiet or -- <command>."_s};

    const Result<std::optional<QString>> appValue = valueOf(words, u"--app"_s);
    if (!appValue)
        return appValue.error();
    const Result<std::optional<QString>> frontmostValue = valueOf(words, u"--while-frontmost"_s);
    if (!frontmostValue)
        return frontmostValue.error();
    options.app = *appValue;
    options.frontmost = *frontmostValue;
    if (options.frontmost) {
        if (blank(*options.frontmost) || options.frontmost->startsWith(u'-'))
            return Error{u"--while-frontmost takes an app's name or bundle ID, e.g. Keynote or "
                         "com.apple.Preview."_s};
        if (options.untilQuiet || options.runsCommand())
            return Error{u"--while-frontmost goes with --for and --display only."_s};
        if (options.lidClosed)
            return Error{
                u"--while-frontmost can't hold the lid: with it closed, no app is in front."_s};
    }

    const Result<std::optional<QString>> quietValue = valueOf(words, u"--quiet"_s);
    if (!quietValue)
        return quietValue.error();
    if (options.app || *quietValue) {
        if (!options.untilQuiet)
            return Error{u"--app and --quiet go with --until-quiet."_s};
        if (options.app && !options.app->contains(u'.') && !options.app->startsWith(u"process:"_s))
            return Error{
                u"--app takes a bundle ID such as com.example.App, or process:<name>."_s};
        if (*quietValue) {
            const std::optional<double> quiet = seconds(**quietValue);
            const double minutes = quiet ? std::ceil(*quiet / 60) : 0;
            if (!(minutes >= 1 && minutes <= 60))
                return Error{u"--quiet takes 1 to 60 minutes, e.g. 3m."_s};
            options.quietMinutes = int(minutes);
        }
    }
    if (options.duration && *options.duration > longestLidHold && options.lidClosed)
        return Error{u"--lid-closed holds 8 hours at most; use --for 8h or less."_s};
    return options;
}

} // namespace zoradur
