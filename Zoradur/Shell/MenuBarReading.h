#pragma once

#include "Models/Date.h"
#include "Models/UserDefaults.h"
#include "PathSoftware/MenuBarReadings.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace zoradur {

// One live reading beside the mascot in the menu bar: a small upper-case label above a value.
struct MenuBarReading
{
    QString label;
    QString value;

    bool operator==(const MenuBarReading &) const = default;
};

// Which readings the person switched on, in what order, and whether rates are in bits.
struct MenuBarReadingSettings
{
    static constexpr DefaultsKey<bool> downloadKey{"menu.download", false};
    static constexpr DefaultsKey<bool> uploadKey{"menu.upload", false};
    static constexpr DefaultsKey<bool> latencyKey{"menu.latency", false};
    static constexpr DefaultsKey<bool> speedKey{"menu.speed", false};
    static constexpr DefaultsKey<bool> vpnKey{"menu.vpn", false};
    static constexpr DefaultsKey<bool> budgetKey{"menu.budget", false};
    static constexpr DefaultsKey<bool> gameKey{"menu.game", false};
    static inline const DefaultsKey<QString> orderKey{"menu.order", QString()};

    bool download = false;
    bool upload = false;
    bool latency = false;
    bool speed = false;
    bool vpn = false;
    bool budget = false;
    bool game = false;
    bool bits = false;
    QString order;

    bool operator==(const MenuBarReadingSettings &) const = default;

    [[nodiscard]] static MenuBarReadingSettings read(const UserDefaults &defaults);
    // Whether a user-defaults key is one of these settings (a change redraws the item).
    [[nodiscard]] static bool isSettingKey(const QString &key);
};

// The current match of an online game, as the game-server store last checked it.
struct GameMatch
{
    bool found = false;
    // The median of the answered ping samples, when any sample got a reply.
    std::optional<double> medianMilliseconds;
    bool gameRunning = false;
    // The game table's short label for the match's game, when it has one.
    std::optional<QString> shortLabel;
};

// What the stores say at the moment the readings are made. Facts of stores the app does not
// have yet stay empty, and their readings show "—" or are left out.
struct MenuBarReadingFacts
{
    // The traffic store.
    bool connected = false;
    bool ready = false;
    double download = 0;
    double upload = 0;
    bool budgetOn = false;
    quint64 allowanceBytes = 0;
    quint64 periodUsed = 0;
    // The diagnostics store: its latest sample's date with the sample's internet ping average
    // (none without samples), the last speed test, and the exit path's VPN word.
    std::optional<Date> snapshotDate;
    std::optional<double> internetPingAverage;
    std::optional<double> lastSpeedDownloadMbps;
    std::optional<QString> vpnWord;
    std::optional<GameMatch> game;
};

namespace MenuBarReadingText {

// Shown when a reading has nothing to show.
inline constexpr QStringView unavailable = u"—";
// A sample is fresh for this long.
inline constexpr double freshSeconds = 180;

// The translated label of a reading ("DOWN", "UP", "PING", ...); the game's is "GAME".
[[nodiscard]] QString label(MenuBarReadings::Key key);

// "24 ms" below 999.5 ms, else seconds with one fraction digit below 9.95 s ("1.2 s", "12 s").
[[nodiscard]] QString milliseconds(double value, const QLocale &locale = QLocale());
// "412 Mbps".
[[nodiscard]] QString mbps(double value, const QLocale &locale = QLocale());
// The reading of the current match: only for a found match with an answered ping while the
// game still runs.
[[nodiscard]] std::optional<MenuBarReading> gameReading(const std::optional<GameMatch> &match,
                                                        const QLocale &locale = QLocale());
// The fixed readings the menu-bar settings preview; none for an unknown key.
[[nodiscard]] std::optional<MenuBarReading> sampleReading(const QString &key, bool bits,
                                                          const QLocale &locale = QLocale());
// The widest text a reading's value may take with its present number of digits, so its column
// does not jump as the digits change: "888 ms", "888 MB/s", "8.8 GB".
[[nodiscard]] QString widthTemplate(const QString &label, const QString &value);

} // namespace MenuBarReadingText

// The readings that are switched on and have something to show, in the person's order.
[[nodiscard]] QList<MenuBarReading> menuBarReadings(const MenuBarReadingSettings &settings,
                                                    const MenuBarReadingFacts &facts, Date now,
                                                    const QLocale &locale = QLocale());

} // namespace zoradur
