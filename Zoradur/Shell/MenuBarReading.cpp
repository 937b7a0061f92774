#include "MenuBarReading.h"

#include "Models/TrafficFormat.h"
#include "ShellDefaults.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

using MenuBarReadings::Key;

namespace {

constexpr const char *context = "MenuBarReadings";

struct SourceText
{
    const char *source;
    const char *comment;
};

struct LabelText
{
    Key key;
    SourceText text;
};

// The VPN label stays as it is in every language.
constexpr LabelText labels[] = {
    {Key::download,
     QT_TRANSLATE_NOOP3("MenuBarReadings", "DOWN", "Menu bar label above the download rate")},
    {Key::upload,
     QT_TRANSLATE_NOOP3("MenuBarReadings", "UP", "Menu bar label above the upload rate")},
    {Key::latency,
     QT_TRANSLATE_NOOP3("MenuBarReadings", "PING", "Menu bar label above the latency value")},
    {Key::speed,
     QT_TRANSLATE_NOOP3("MenuBarReadings", "TEST ↓",
                        "Menu bar label above the last speed test download result")},
    {Key::vpn, {"VPN", nullptr}},
    {Key::budget,
     QT_TRANSLATE_NOOP3("MenuBarReadings", "LEFT",
                        "Menu bar label above the data left in the budget")},
    {Key::game,
     QT_TRANSLATE_NOOP3("MenuBarReadings", "GAME",
                        "Menu bar label above the ping to the current match")},
};

// Each reading's switch: its user-defaults key and where it is kept once read.
struct Switch
{
    Key key;
    const DefaultsKey<bool> *setting;
    bool MenuBarReadingSettings::*member;
};

constexpr Switch switches[] = {
    {Key::download, &MenuBarReadingSettings::downloadKey, &MenuBarReadingSettings::download},
    {Key::upload, &MenuBarReadingSettings::uploadKey, &MenuBarReadingSettings::upload},
    {Key::latency, &MenuBarReadingSettings::latencyKey, &MenuBarReadingSettings::latency},
    {Key::speed, &MenuBarReadingSettings::speedKey, &MenuBarReadingSettings::speed},
    {Key::vpn, &MenuBarReadingSettings::vpnKey, &MenuBarReadingSettings::vpn},
    {Key::budget, &MenuBarReadingSettings::budgetKey, &MenuBarReadingSettings::budget},
    {Key::game, &MenuBarReadingSettings::gameKey, &MenuBarReadingSettings::game},
};

QString unavailableText()
{
    return MenuBarReadingText::unavailable.toString();
}

} // namespace

MenuBarReadingSettings MenuBarReadingSettings::read(const UserDefaults &defaults)
{
    MenuBarReadingSettings settings;
    for (const Switch &entry : switches)
        settings.*entry.member = ShellDefaults::flag(defaults, *entry.setting);
    settings.bits = ShellDefaults::flag(defaults, TrafficFormat::menuBitsKey);
    settings.order = defaults.value(orderKey.key()).toString();
    return settings;
}

bool MenuBarReadingSettings::isSettingKey(const QString &key)
{
    if (key == orderKey.key() || key == TrafficFormat::menuBitsKey.key())
        return true;
    return std::any_of(std::begin(switches), std::end(switches),
                       [&key](const Switch &entry) { return entry.setting->key() == key; });
}

namespace MenuBarReadingText {

QString label(Key key)
{
    for (const LabelText &entry : labels) {
        if (entry.key != key)
            continue;
        if (!entry.text.comment)
            return QString::fromUtf8(entry.text.source);
        return QCoreApplication::translate(context, entry.text.source, entry.text.comment);
    }
    return {};
}

QString milliseconds(double value, const QLocale &locale)
{
    if (value < 999.5)
        return locale.toString(qint64(std::round(value))) + u" ms"_s;
    const double seconds = value / 1000.0;
    return locale.toString(seconds, 'f', seconds < 9.95 ? 1 : 0) + u" s"_s;
}

QString mbps(double value, const QLocale &locale)
{
    return locale.toString(value, 'f', 0) + u" Mbps"_s;
}

std::optional<MenuBarReading> gameReading(const std::optional<GameMatch> &match,
                                          const QLocale &locale)
{
    if (!match || !match->found || !match->medianMilliseconds || !match->gameRunning)
        return std::nullopt;
    return MenuBarReading{match->shortLabel.value_or(label(Key::game)),
                          milliseconds(*match->medianMilliseconds, locale)};
}

std::optional<MenuBarReading> sampleReading(const QString &key, bool bits, const QLocale &locale)
{
    const std::optional<Key> reading = MenuBarReadings::key(key);
    if (!reading)
        return std::nullopt;
    switch (*reading) {
    case Key::download:
        return MenuBarReading{label(Key::download),
                              TrafficFormat::compactRate(2'400'000, bits, locale)};
    case Key::upload:
        return MenuBarReading{label(Key::upload),
                              TrafficFormat::compactRate(310'000, bits, locale)};
    case Key::latency:
        return MenuBarReading{label(Key::latency), milliseconds(24, locale)};
    case Key::speed:
        return MenuBarReading{label(Key::speed), mbps(412, locale)};
    case Key::vpn:
        return MenuBarReading{
            label(Key::vpn),
            QCoreApplication::translate(context, "On", "VPN state in the menu bar")};
    case Key::budget:
        return MenuBarReading{label(Key::budget), TrafficFormat::bytes(3'200'000'000, locale)};
    case Key::game:
        return MenuBarReading{label(Key::game), milliseconds(38, locale)};
    }
    return std::nullopt;
}

QString widthTemplate(const QString &label, const QString &value)
{
    if (label == MenuBarReadingText::label(Key::latency))
        return u"888 ms"_s;
    if (label == MenuBarReadingText::label(Key::download)
        || label == MenuBarReadingText::label(Key::upload))
        return u"888 MB/s"_s;

    // A number and a unit: as many eights as the number has characters, at least three, and
    // the widest unit of the unit's family.
    QStringView rest = QStringView(value);
    while (rest.startsWith(u' '))
        rest = rest.sliced(1);
    const qsizetype space = rest.indexOf(u' ');
    if (space > 0) {
        const QStringView number = rest.first(space);
        QStringView unit = rest.sliced(space + 1);
        while (unit.startsWith(u' '))
            unit = unit.sliced(1);
        const bool allNumbers =
            std::all_of(number.begin(), number.end(), [](QChar c) { return c.isNumber(); });
        if (!unit.isEmpty() && allNumbers) {
            QString widestUnit = unit.toString();
            if (unit == u"B/s" || unit == u"KB/s" || unit == u"MB/s" || unit == u"GB/s")
                widestUnit = u"MB/s"_s;
            else if (unit == u"bps" || unit == u"kbps" || unit == u"Mbps" || unit == u"Gbps")
                widestUnit = u"Mbps"_s;
            return QString(std::max<qsizetype>(number.size(), 3), u'8') + u' ' + widestUnit;
        }
    }
    QString shape = value;
    for (QChar &character : shape) {
        if (character.isNumber())
            character = u'8';
    }
    return shape;
}

} // namespace MenuBarReadingText

QList<MenuBarReading> menuBarReadings(const MenuBarReadingSettings &settings,
                                      const MenuBarReadingFacts &facts, Date now,
                                      const QLocale &locale)
{
    using namespace MenuBarReadingText;
    std::map<Key, MenuBarReading> available;
    const auto rate = [&](double bytesPerSecond) {
        return facts.connected && facts.ready
            ? TrafficFormat::compactRate(bytesPerSecond, settings.bits, locale)
            : unavailableText();
    };
    if (settings.download)
        available[Key::download] = {label(Key::download), rate(facts.download)};
    if (settings.upload)
        available[Key::upload] = {label(Key::upload), rate(facts.upload)};
    if (settings.latency) {
        const bool fresh = facts.connected && facts.snapshotDate
            && now.secondsSince(*facts.snapshotDate) < freshSeconds;
        available[Key::latency] = {label(Key::latency),
                                   fresh && facts.internetPingAverage
                                       ? milliseconds(*facts.internetPingAverage, locale)
                                       : unavailableText()};
    }
    if (settings.speed) {
        available[Key::speed] = {label(Key::speed),
                                 facts.lastSpeedDownloadMbps
                                     ? mbps(*facts.lastSpeedDownloadMbps, locale)
                                     : unavailableText()};
    }
    if (settings.vpn) {
        available[Key::vpn] = {
            label(Key::vpn), facts.connected && facts.vpnWord ? *facts.vpnWord : unavailableText()};
    }
    if (settings.budget && facts.budgetOn && facts.allowanceBytes != 0) {
        const quint64 used = std::min(facts.periodUsed, facts.allowanceBytes);
        available[Key::budget] = {label(Key::budget),
                                  TrafficFormat::bytes(facts.allowanceBytes - used, locale)};
    }
    if (settings.game) {
        if (const std::optional<MenuBarReading> game = gameReading(facts.game, locale))
            available[Key::game] = *game;
    }

    QList<MenuBarReading> readings;
    for (const Key key : MenuBarReadings::parse(settings.order)) {
        if (const auto found = available.find(key); found != available.end())
            readings.append(found->second);
    }
    return readings;
}

} // namespace zoradur
