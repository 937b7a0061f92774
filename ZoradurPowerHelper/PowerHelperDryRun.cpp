#include "PowerHelperDaemon.h"

#include "LogindSleepControl.h"
#include "PowerWire/LidKeeper.h"
#include "PowerWire/LidWire.h"
#include "Platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QUuid>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::PowerHelperDaemon {

namespace {

void out(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int optionError(const QString &message)
{
    std::fputs((u"ZoradurPowerHelper: "_s + message + u'\n').toUtf8().constData(), stderr);
    return 2;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

std::optional<qint64> wholeIn(const QString &text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

QString onOff(bool on)
{
    return on ? u"on"_s : u"off"_s;
}

} // namespace

int dryRun(const QStringList &arguments)
{
    const QStringList flags{u"--dry-run"_s, u"--ac-only"_s, u"--disconnect"_s, u"--crashed"_s, u"--on-battery"_s};
    const QStringList valued{u"--minutes"_s, u"--reason"_s, u"--floor"_s, u"--after"_s,
                             u"--sleep-disabled"_s, u"--battery"_s, u"--thermal"_s};
    QMap<QString, QString> given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        if (flags.contains(word)) {
            given[word] = QString();
        } else if (valued.contains(word)) {
            if (i + 1 >= arguments.size())
                return optionError(word + u" needs a value."_s);
            given[word] = arguments[++i];
        } else {
            return optionError(u"unexpected '"_s + word + u"'.\n"_s + usage());
        }
    }

    const std::optional<qint64> minutes = wholeIn(given.value(u"--minutes"_s), 1, 1440);
    if (!minutes)
        return optionError(u"--minutes takes 1 to 1440."_s);
    const std::optional<qint64> floor =
        given.contains(u"--floor"_s) ? wholeIn(given[u"--floor"_s], 5, 90) : std::optional<qint64>(20);
    if (!floor)
        return optionError(u"--floor takes 5 to 90."_s);
    bool afterOk = true;
    const double after = given.contains(u"--after"_s) ? given[u"--after"_s].toDouble(&afterOk) : 0;
    if (!afterOk || !(after >= 0 && after <= 31'536'000))
        return optionError(u"--after takes seconds, 0 or more."_s);
    const std::optional<qint64> battery =
        given.contains(u"--battery"_s) ? wholeIn(given[u"--battery"_s], 0, 100) : std::nullopt;
    if (given.contains(u"--battery"_s) && !battery)
        return optionError(u"--battery takes 0 to 100."_s);
    const QStringList thermals{u"nominal"_s, u"fair"_s, u"serious"_s, u"critical"_s};
    if (given.contains(u"--thermal"_s) && !thermals.contains(given[u"--thermal"_s]))
        return optionError(u"--thermal takes nominal, fair, serious or critical."_s);
    if (given.contains(u"--sleep-disabled"_s) && given[u"--sleep-disabled"_s] != u"0"
        && given[u"--sleep-disabled"_s] != u"1")
        return optionError(u"--sleep-disabled takes 0 or 1."_s);

    PowerState power = PowerState::current();
    if (battery)
        power.batteryPercent = battery;
    if (given.contains(u"--on-battery"_s))
        power.onAC = false;
    if (given.contains(u"--thermal"_s))
        power.thermal = given[u"--thermal"_s];

    const QString folder = QDir::tempPath() + u"/zoradur-power-dry-run-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    const QString settingPath = folder + u"/SleepDisabled"_s;
    const auto setting = [&] {
        QFile file(settingPath);
        return file.open(QIODevice::ReadOnly) && file.readAll() == "1";
    };
    const auto writeSetting = [&](bool on) { return writeFile(settingPath, on ? "1" : "0"); };
    const QString inhibitor = QString::fromLatin1(LogindSleepControl::what);
    LidKeeper::System system{
        [&] { return std::optional(setting()); },
        [&](bool on) {
            out((on ? u"would run: take the logind inhibitor "_s : u"would run: release the logind inhibitor "_s)
                + inhibitor);
            return writeSetting(on);
        },
        [power] { return power; }};

    writeSetting(given.value(u"--sleep-disabled"_s) == u"1");
    out(u"power: "_s + (power.onAC ? u"on power"_s : u"on battery"_s)
        + (power.batteryPercent ? u" · "_s + QString::number(*power.batteryPercent) + u'%' : QString())
        + u" · "_s + power.thermal + u" · SleepDisabled "_s + onOff(setting()) + u" before"_s);

    const Date now = SystemClock().now();
    if (given.contains(u"--crashed"_s)) {
        writeSetting(true);
        if (const Result<QByteArray> marker = LidWire::encodeFile(LidKeeperMarker{false, now}))
            writeFile(folder + u'/' + LidKeeper::markerName.toString(), *marker);
    }
    LidKeeper keeper(folder, system);
    keeper.recover(now);

    const auto report = [&](const QString &label) {
        const LidHoldStatus status = keeper.status();
        QString state = status.lease ? u"holding "_s + status.lease->summary() : u"not holding"_s;
        if (!status.lease && status.released)
            state += u" · let the computer sleep: "_s + status.released->reason;
        out(label + u": "_s + state + u" · SleepDisabled "_s + onOff(setting()));
    };
    report(u"start"_s);

    const LidLease lease{now.addingSeconds(double(*minutes) * 60),
                         given.contains(u"--reason"_s) ? given[u"--reason"_s] : u"Dry run"_s, *floor,
                         given.contains(u"--ac-only"_s)};
    keeper.hold(lease, now);
    report(u"hold "_s + QString::number(*minutes) + u" min"_s);
    if (given.contains(u"--disconnect"_s)) {
        keeper.disconnect(now);
        out(u"disconnect: the app went away"_s);
    }
    const Date checked = now.addingSeconds(after);
    keeper.check(checked);
    report(u"check after "_s + QString::number(qint64(after)) + u" s"_s);
    if (keeper.status().lease) {
        keeper.end(u"Dry run ended"_s, checked);
        report(u"release"_s);
    }
    QDir(folder).removeRecursively();
    return 0;
}

} // namespace zoradur::PowerHelperDaemon
