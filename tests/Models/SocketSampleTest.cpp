#include "Models/SocketSample.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Visit
{
    QString key;
    quint64 received = 0;
    quint64 sent = 0;
    bool isNew = false;

    bool operator==(const Visit &) const = default;
    friend void PrintTo(const Visit &visit, std::ostream *out)
    {
        *out << visit.key.toStdString() << ' ' << visit.received << '/' << visit.sent
             << (visit.isNew ? " new" : "");
    }
};

struct Outcome
{
    ByteCount unattributed;
    QList<Visit> visits;
};

Outcome delta(const SocketSample &sample, const SocketSample *previous)
{
    Outcome outcome;
    outcome.unattributed =
        sample.delta(previous, [&](const QString &key, quint64 received, quint64 sent, bool isNew) {
            outcome.visits.append({key, received, sent, isNew});
        });
    return outcome;
}

SocketSample sample(ByteCount total, QMap<QString, ByteCount> sockets)
{
    return {Date::fromSecondsSince1970(1'700'000'000), total, std::move(sockets)};
}

} // namespace

TEST(SocketSample, GivesALoneNewSocketAtMostTheWholeGrowth)
{
    const Outcome outcome = delta(sample({100, 50}, {{u"a"_s, {300, 20}}}), nullptr);
    EXPECT_EQ(outcome.visits, (QList<Visit> {{u"a"_s, 100, 20, true}}));
    EXPECT_EQ(outcome.unattributed, (ByteCount {0, 30}));
}

TEST(SocketSample, GivesNewSocketsNothingWhenTheirClaimsOverrunTheGrowth)
{
    // Received claims (120) exceed the growth (100); sent claims (20) fit. The directions
    // are decided apart.
    const Outcome outcome =
        delta(sample({100, 100}, {{u"a"_s, {80, 10}}, {u"b"_s, {40, 10}}}), nullptr);
    EXPECT_EQ(outcome.visits, (QList<Visit> {{u"a"_s, 0, 10, true}, {u"b"_s, 0, 10, true}}));
    EXPECT_EQ(outcome.unattributed, (ByteCount {100, 80}));
}

TEST(SocketSample, ServesContinuingSocketsUpToTheGrowthAndSkipsIdleOnes)
{
    const SocketSample before =
        sample({1000, 1000}, {{u"a"_s, {100, 100}}, {u"b"_s, {100, 100}}, {u"c"_s, {5, 5}}});
    const SocketSample after =
        sample({1150, 1010}, {{u"a"_s, {200, 105}}, {u"b"_s, {200, 110}}, {u"c"_s, {5, 5}}});
    const Outcome outcome = delta(after, &before);
    EXPECT_EQ(outcome.visits, (QList<Visit> {{u"a"_s, 100, 5, false}, {u"b"_s, 50, 5, false}}));
    EXPECT_EQ(outcome.unattributed, (ByteCount {0, 0}));
}

TEST(SocketSample, HandsOutNothingWhenTheTotalWentBackwards)
{
    const SocketSample before = sample({500, 500}, {{u"a"_s, {100, 100}}});
    const SocketSample after = sample({400, 400}, {{u"a"_s, {150, 150}}, {u"c"_s, {10, 10}}});
    const Outcome outcome = delta(after, &before);
    EXPECT_EQ(outcome.visits, (QList<Visit> {{u"c"_s, 0, 0, true}}));
    EXPECT_EQ(outcome.unattributed, (ByteCount {0, 0}));
}

TEST(SocketSample, TreatsASocketWhoseCountersWentBackwardsAsNew)
{
    const SocketSample before = sample({100, 100}, {{u"a"_s, {100, 100}}});
    const SocketSample after = sample({130, 100}, {{u"a"_s, {30, 0}}});
    const Outcome outcome = delta(after, &before);
    EXPECT_EQ(outcome.visits, (QList<Visit> {{u"a"_s, 30, 0, true}}));
    EXPECT_EQ(outcome.unattributed, (ByteCount {0, 0}));
}

TEST(SocketSample, ServesNewSocketsFromWhatContinuingOnesLeft)
{
    const SocketSample before = sample({0, 0}, {{u"a"_s, {0, 0}}});
    const SocketSample after = sample({100, 0}, {{u"a"_s, {70, 0}}, {u"b"_s, {20, 0}}});
    const Outcome outcome = delta(after, &before);
    EXPECT_EQ(outcome.visits, (QList<Visit> {{u"a"_s, 70, 0, false}, {u"b"_s, 20, 0, true}}));
    EXPECT_EQ(outcome.unattributed, (ByteCount {10, 0}));
}
