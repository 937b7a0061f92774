#include "Diagnostics/WiFiPhase.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date now = Date::fromSecondsSince1970(1'750'000'000);

RadioSample live(std::optional<QString> ssid, std::optional<int> rssi = -55)
{
    RadioSample radio;
    radio.ssid = std::move(ssid);
    radio.rssi = rssi;
    return radio;
}

// A sample of the Wi-Fi "Home" `age` seconds old, with a router and the internet up.
DiagnosticSnapshot sample(double age, std::optional<QString> ssid = u"Home"_s)
{
    DiagnosticSnapshot snapshot;
    snapshot.date = now.addingSeconds(-age);
    snapshot.radio = live(std::move(ssid));
    snapshot.gateway = u"192.168.1.1"_s;
    snapshot.internet.host = u"1.1.1.1"_s;
    snapshot.internet.samples = {20, 22};
    return snapshot;
}

DiagnosticSnapshot withoutGateway(DiagnosticSnapshot snapshot)
{
    snapshot.gateway.reset();
    return snapshot;
}

DiagnosticSnapshot offline(DiagnosticSnapshot snapshot)
{
    snapshot.internet.samples.clear();
    snapshot.internet.lossPercent = 100;
    return snapshot;
}

WiFiPhase::Inputs inputs(PortalStatus portal, std::optional<RadioSample> radio,
                         std::optional<DiagnosticSnapshot> snapshot, bool joining = false,
                         std::optional<Date> associatedAt = std::nullopt,
                         bool wifiAddressed = false)
{
    return {portal, std::move(radio), std::move(snapshot), joining, associatedAt,
            wifiAddressed};
}

struct Row
{
    const char *name;
    WiFiPhase::Inputs inputs;
    std::optional<WiFiAttention> phase;
};

const PortalStatus signInNeeded{PortalStatus::Kind::signInNeeded};

} // namespace

TEST(WiFiPhase, DecidesInItsOrder)
{
    DiagnosticSnapshot wired = sample(10);
    wired.wiredInterface = u"en7"_s;
    DiagnosticSnapshot setup = withoutGateway(sample(10));
    setup.setupNetwork = SetupNetworkMatch{};
    const Date justAssociated = now.addingSeconds(-10);
    const Date longAgo = now.addingSeconds(-100);

    const Row rows[] = {
        {"no reading", inputs({}, std::nullopt, offline(sample(10))), std::nullopt},
        {"not associated", inputs(signInNeeded, live(std::nullopt, std::nullopt), sample(10)),
         std::nullopt},
        {"joining, even behind a sign-in page", inputs(signInNeeded, live(u"Home"_s), {}, true),
         WiFiAttention::connecting},
        {"sign-in page with a usable sample", inputs(signInNeeded, live(u"Home"_s), sample(10)),
         WiFiAttention::signIn},
        {"sign-in page, sample past the window", inputs(signInNeeded, live(u"Home"_s), sample(200)),
         std::nullopt},
        {"a sample exactly 180 s old is not usable",
         inputs({}, live(u"Home"_s), offline(sample(180))), std::nullopt},
        {"sample from before the association, no address yet",
         inputs({}, live(u"Home"_s), sample(30), false, justAssociated, false),
         WiFiAttention::connecting},
        {"sample from before the association, address given",
         inputs({}, live(u"Home"_s), sample(30), false, justAssociated, true), std::nullopt},
        {"an association exactly 30 s old is past the grace",
         inputs({}, live(u"Home"_s), withoutGateway(sample(5)), false, now.addingSeconds(-30), false),
         WiFiAttention::noAddress},
        {"within the grace, a sample with a router is judged",
         inputs({}, live(u"Home"_s), offline(sample(5)), false, justAssociated, false),
         WiFiAttention::noInternet},
        {"names hidden: any sample", inputs({}, live(std::nullopt), offline(sample(10, u"Other"_s))),
         WiFiAttention::noInternet},
        {"another name", inputs({}, live(u"Home"_s), offline(sample(10, u"Other"_s))), std::nullopt},
        {"sample without a name", inputs({}, live(u"Home"_s), offline(sample(10, std::nullopt))),
         std::nullopt},
        {"wired sample", inputs({}, live(u"Home"_s), offline(wired)), std::nullopt},
        {"device setup network", inputs({}, live(u"Home"_s), setup), std::nullopt},
        {"router, internet down", inputs({}, live(u"Home"_s), offline(sample(10))),
         WiFiAttention::noInternet},
        {"router, internet up", inputs({}, live(u"Home"_s), sample(10)), std::nullopt},
        {"no router, no address",
         inputs({}, live(u"Home"_s), withoutGateway(sample(10)), false, longAgo, false),
         WiFiAttention::noAddress},
        {"no router, address given",
         inputs({}, live(u"Home"_s), withoutGateway(sample(10)), false, longAgo, true), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WiFiPhase::evaluate(row.inputs, now), row.phase);
    }
}

TEST(WiFiPhase, UnknownReachIsNoAttention)
{
    DiagnosticSnapshot unknown = sample(10);
    unknown.internet.samples.clear();
    EXPECT_EQ(unknown.reach(), DiagnosticSnapshot::Reach::unknown);
    EXPECT_FALSE(WiFiPhase::evaluate(inputs({}, live(u"Home"_s), unknown), now));
}
