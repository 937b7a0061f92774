#include "Support/QtPrinters.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

struct HelperRun
{
    int status = -1;
    QString out;
    QString err;
};

HelperRun helper(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(POWER_HELPER_EXECUTABLE), arguments);
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(PowerHelperProcess, PrintsItsUsageForHelpAndAnythingElse)
{
    const struct
    {
        QStringList arguments;
        int status;
    } rows[] = {
        {{u"--help"_s}, 0}, {{u"-h"_s}, 0}, {{u"--help"_s, u"-h"_s}, 2}, {{u"--verbose"_s}, 2},
        {{u"--state-folder"_s}, 2},
    };
    for (const auto &row : rows) {
        const HelperRun run = helper(row.arguments);
        EXPECT_EQ(run.status, row.status) << row.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.startsWith(u"Usage: ZoradurPowerHelper "_s));
        EXPECT_TRUE(run.out.endsWith(u"Pretend power state\n"_s));
    }
}

TEST(PowerHelperProcess, DryRunRefusesBadOptionsBeforeDoingAnything)
{
    const struct
    {
        QStringList arguments;
        QString error;
    } rows[] = {
        {{}, u"--minutes takes 1 to 1440."_s},
        {{u"--minutes"_s, u"0"_s}, u"--minutes takes 1 to 1440."_s},
        {{u"--minutes"_s, u"1441"_s}, u"--minutes takes 1 to 1440."_s},
        {{u"--minutes"_s, u"30"_s, u"--floor"_s}, u"--floor needs a value."_s},
        {{u"--minutes"_s, u"30"_s, u"--floor"_s, u"4"_s}, u"--floor takes 5 to 90."_s},
        {{u"--minutes"_s, u"30"_s, u"--floor"_s, u"91"_s}, u"--floor takes 5 to 90."_s},
        {{u"--minutes"_s, u"30"_s, u"--after"_s, u"-1"_s}, u"--after takes seconds, 0 or more."_s},
        {{u"--minutes"_s, u"30"_s, u"--battery"_s, u"101"_s}, u"--battery takes 0 to 100."_s},
        {{u"--minutes"_s, u"30"_s, u"--thermal"_s, u"warm"_s},
         u"--thermal takes nominal, fair, serious or critical."_s},
        {{u"--minutes"_s, u"30"_s, u"--sleep-disabled"_s, u"2"_s}, u"--sleep-disabled takes 0 or 1."_s},
    };
    for (const auto &row : rows) {
        const HelperRun run = helper(QStringList{u"--dry-run"_s} + row.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, u"ZoradurPowerHelper: "_s + row.error + u'\n') << row.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    const HelperRun unexpected = helper({u"--dry-run"_s, u"--minutes"_s, u"30"_s, u"--verbose"_s});
    EXPECT_TRUE(unexpected.err.startsWith(u"ZoradurPowerHelper: unexpected '--verbose'.\nUsage: "_s));
}

TEST(PowerHelperProcess, DryRunWalksAHoldThroughItsFailsafes)
{
    const QString take = u"would run: take the logind inhibitor handle-lid-switch:sleep:idle"_s;
    const QString release = u"would run: release the logind inhibitor handle-lid-switch:sleep:idle"_s;
    const QStringList pretend{u"--thermal"_s, u"nominal"_s, u"--battery"_s, u"80"_s};
    const struct
    {
        QStringList arguments;
        QStringList lines;
    } rows[] = {
        {{u"--sleep-disabled"_s, u"1"_s}, {u"start: not holding · SleepDisabled on"_s}},
        {{u"--thermal"_s, u"serious"_s},
         {u"hold 30 min: not holding · let the computer sleep: running hot · SleepDisabled off"_s}},
        {{u"--on-battery"_s, u"--battery"_s, u"20"_s},
         {u"hold 30 min: not holding · let the computer sleep: battery at 20% · SleepDisabled off"_s}},
        {{u"--disconnect"_s, u"--after"_s, u"60"_s},
         {take, u"disconnect: the app went away"_s, release,
          u"check after 60 s: not holding · let the computer sleep: Zoradur quit · SleepDisabled off"_s}},
        {{u"--after"_s, u"0.5"_s}, {take, release, u"release: not holding · let the computer sleep: Dry run ended · SleepDisabled off"_s}},
        {{u"--crashed"_s}, {release, u"start: not holding · let the computer sleep: Zoradur’s helper restarted · SleepDisabled off"_s}},
    };
    for (const auto &row : rows) {
        const HelperRun run = helper(QStringList{u"--dry-run"_s, u"--minutes"_s, u"30"_s} + pretend + row.arguments);
        const QString what = row.arguments.join(u' ');
        EXPECT_EQ(run.status, 0) << what.toStdString();
        QStringList lines = run.out.split(u'\n');
        // Only the listed lines, in their order, among the others.
        for (const QString &line : row.lines) {
            const qsizetype at = lines.indexOf(line);
            EXPECT_GE(at, 0) << what.toStdString() << " lacks " << line.toStdString() << "\n" << run.out.toStdString();
            lines = lines.mid(at + 1);
        }
        if (row.arguments.contains(u"--sleep-disabled"_s) || row.arguments.contains(u"--thermal"_s)) {
            EXPECT_FALSE(run.out.contains(u"would run"_s)) << what.toStdString();
        }
        if (row.arguments.contains(u"0.5"_s)) {
            EXPECT_TRUE(run.out.contains(u"check after 0 s: holding"_s));
        }
    }
}

} // namespace
} // namespace zoradur
