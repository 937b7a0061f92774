#include "Budgets/AlertLedger.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date start = Date::fromSecondsSince1970(1'750'000'000);
const QList<qint64> eightyAndFull{80, 100};

TEST(AlertLedger, ThresholdsFireOnceUntilUseFallsBelowThem)
{
    AlertLedger ledger;
    EXPECT_EQ(ledger.crossed(eightyAndFull, u"P"_s, start, 0.85), QList<qint64>{80});
    EXPECT_TRUE(ledger.seen.contains(u"P|80"_s));
    EXPECT_TRUE(ledger.crossed(eightyAndFull, u"P"_s, start.addingSeconds(60), 0.85).isEmpty());
    EXPECT_EQ(ledger.crossed(eightyAndFull, u"P"_s, start.addingSeconds(120), 1.2),
              QList<qint64>{100});
    // Falling below forgets both, so the same period alerts again.
    EXPECT_TRUE(ledger.crossed(eightyAndFull, u"P"_s, start.addingSeconds(180), 0.5).isEmpty());
    EXPECT_TRUE(ledger.seen.isEmpty());
    EXPECT_EQ(ledger.crossed(eightyAndFull, u"P"_s, start.addingSeconds(240), 0.85),
              QList<qint64>{80});

    // A jump past both reports both; callers announce the largest.
    AlertLedger jumped;
    EXPECT_EQ(jumped.crossed(eightyAndFull, u"Q"_s, start, 1.05), (QList<qint64>{80, 100}));
    EXPECT_TRUE(jumped.crossed({}, u"Q"_s, start, 2.0).isEmpty());
}

TEST(AlertLedger, AStandingThresholdIsStampedAgainAfterADay)
{
    AlertLedger ledger;
    ledger.seen.insert(u"P|80"_s, start);
    ledger.crossed({80}, u"P"_s, start.addingSeconds(86'399), 0.9);
    EXPECT_EQ(ledger.seen.value(u"P|80"_s), start);
    EXPECT_TRUE(ledger.crossed({80}, u"P"_s, start.addingSeconds(2 * 86'400), 0.9).isEmpty());
    EXPECT_EQ(ledger.seen.value(u"P|80"_s), start.addingSeconds(2 * 86'400));
}

TEST(AlertLedger, MarksOnceAndPrunesAfterThirtyFiveDays)
{
    AlertLedger ledger;
    EXPECT_TRUE(ledger.markOnce(u"upload|a|1"_s, start));
    EXPECT_FALSE(ledger.markOnce(u"upload|a|1"_s, start.addingSeconds(90'000)));
    EXPECT_EQ(ledger.seen.value(u"upload|a|1"_s), start) << "never refreshed";

    ledger.seen.insert(u"old"_s, start.addingSeconds(-3'024'000));
    ledger.seen.insert(u"younger"_s, start.addingSeconds(-3'023'999));
    ledger.prune(start);
    EXPECT_EQ(ledger.seen.keys(), (QList<QString>{u"upload|a|1"_s, u"younger"_s}));
}

TEST(AlertLedger, SavesSecondsSince2001AndReadsThemBack)
{
    TemporaryFolder folder;
    const QString path = folder.file(u"alerts.json"_s);
    AlertLedger ledger;
    ledger.seen.insert(u"budget|home|session|80"_s, start.addingSeconds(0.25));
    ASSERT_TRUE(ledger.save(path).ok());
    const QJsonObject seen =
        QJsonDocument::fromJson(folder.read(u"alerts.json"_s)).object().value(u"seen"_s).toObject();
    EXPECT_DOUBLE_EQ(seen.value(u"budget|home|session|80"_s).toDouble(),
                     start.addingSeconds(0.25).secondsSinceReference());
    const Result<AlertLedger> loaded = AlertLedger::load(path, true);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(*loaded, ledger);
}

TEST(AlertLedger, DamagedFilesMoveAsideAndUnreadableOnesFail)
{
    struct Case
    {
        const char *name;
        QByteArray contents;
    };
    const Case damaged[] = {{"no seen key", "{}"}, {"not JSON", "alerts"}};
    for (const Case &row : damaged) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        folder.write(u"alerts.json"_s, row.contents);
        const Result<AlertLedger> loaded = AlertLedger::load(folder.file(u"alerts.json"_s), true);
        ASSERT_TRUE(loaded.ok());
        EXPECT_TRUE(loaded->seen.isEmpty());
        EXPECT_EQ(folder.read(u"alerts.json.corrupt"_s), row.contents);
        EXPECT_FALSE(folder.exists(u"alerts.json"_s));
    }

    TemporaryFolder folder;
    const Result<AlertLedger> missing = AlertLedger::load(folder.file(u"alerts.json"_s), true);
    ASSERT_TRUE(missing.ok());
    EXPECT_TRUE(missing->seen.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // A damaged file this process may not move is no ledger to start over from either.
    folder.write(u"alerts.json"_s, "alerts");
    EXPECT_FALSE(AlertLedger::load(folder.file(u"alerts.json"_s), false).ok());
    EXPECT_EQ(folder.read(u"alerts.json"_s), "alerts");
    ASSERT_TRUE(QFile::remove(folder.file(u"alerts.json"_s)));

    // Something that cannot be read at all is not a ledger to start over from.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"alerts.json"_s));
    EXPECT_FALSE(AlertLedger::load(folder.file(u"alerts.json"_s), true).ok());
}

} // namespace
