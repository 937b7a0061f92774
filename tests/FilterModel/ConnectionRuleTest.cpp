#include "FilterModel/ConnectionRule.h"
#include "FilterModel/CompiledConnectionRule.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

ConnectionRule plainRule()
{
    return ConnectionRule{QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3"_s),
                          u"process:curl"_s,
                          u"example.com"_s,
                          u""_s,
                          u"any"_s,
                          false,
                          u"Work"_s,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

} // namespace

TEST(ConnectionRule, RoundTripsEveryFieldWithDatesSinceTheReferenceDate)
{
    ConnectionRule rule = plainRule();
    rule.host = u"10.0.0.0/8"_s;
    rule.port = u"443"_s;
    rule.allowed = true;
    rule.expires = Date::fromSecondsSinceReference(700'000'000.25);
    rule.transport = u"udp"_s;
    rule.exact = true;

    const Result<QJsonValue> json = json::encode(rule);
    ASSERT_TRUE(json.ok());
    const QJsonObject object = json->toObject();
    EXPECT_EQ(object.value(u"id").toString(), u"0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"_s);
    EXPECT_EQ(object.value(u"expires").toDouble(), 700'000'000.25);
    EXPECT_EQ(json::decode<ConnectionRule>(*json), rule);
}

TEST(ConnectionRule, WritesOnlyTheSevenRequiredKeysWhenOptionalsAreAbsent)
{
    const Result<QJsonValue> json = json::encode(plainRule());
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().keys(),
              (QStringList{u"allowed"_s, u"app"_s, u"direction"_s, u"host"_s, u"id"_s, u"port"_s,
                           u"profile"_s}));

    QJsonObject withNulls = json->toObject();
    for (const QString &key : {u"expires"_s, u"transport"_s, u"exact"_s})
        withNulls.insert(key, QJsonValue::Null);
    EXPECT_EQ(json::decode<ConnectionRule>(withNulls), plainRule());
}

TEST(ConnectionRule, FailsWhenARequiredKeyIsMissingOrAValueHasTheWrongType)
{
    const QJsonObject valid = json::encode(plainRule())->toObject();
    for (const QString &key : json::fieldNames<ConnectionRule>().first(7)) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject broken = valid;
        broken.remove(key);
        const Result<ConnectionRule> decoded = json::decode<ConnectionRule>(broken);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.message(), u"The value at “%1” is missing."_s.arg(key));
    }

    struct Row
    {
        const char *name;
        QString key;
        QJsonValue value;
    };
    const Row rows[] = {
        {"port as a number", u"port"_s, 443},
        {"allowed as text", u"allowed"_s, u"true"_s},
        {"exact as text", u"exact"_s, u"true"_s},
        {"id not a UUID", u"id"_s, u"rule-1"_s},
        {"expires as ISO text", u"expires"_s, u"2025-01-01T00:00:00Z"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonObject broken = valid;
        broken.insert(row.key, row.value);
        EXPECT_FALSE(json::decode<ConnectionRule>(broken).ok());
    }
}

TEST(ConnectionRule, KeepsDecodedTextsAsWritten)
{
    // Canonical forms are the constructor's business; a decoded rule matches only what it says.
    const Result<ConnectionRule> decoded = json::decodeBytes<ConnectionRule>(
        R"({"id":"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3","app":"a","host":" Example.COM. ",)"
        R"("port":"","direction":"any","allowed":true,"profile":"Work","transport":"QUIC"})");
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->host, u" Example.COM. "_s);
    EXPECT_EQ(decoded->transport, u"QUIC"_s);
}

TEST(ConnectionRule, ConstructsInCanonicalFormWithAFreshId)
{
    struct Row
    {
        const char *name;
        QString host;
        std::optional<QString> transport;
        std::optional<bool> exact;
        QString canonicalHost;
        std::optional<QString> canonicalTransport;
        std::optional<bool> canonicalExact;
    };
    const Row rows[] = {
        {"name with capitals, spaces and a trailing dot", u"  Mail.Example.COM. "_s, u"TCP"_s, true,
         u"mail.example.com"_s, u"tcp"_s, true},
        {"range masked", u"10.1.2.3/8"_s, u"udp"_s, false, u"10.0.0.0/8"_s, u"udp"_s, std::nullopt},
        {"full-width range written as the address",
         u"10.1.2.3/32"_s,
         {},
         {},
         u"10.1.2.3"_s,
         {},
         {}},
        {"address kept as typed", u"10.1.2.3"_s, u"quic"_s, true, u"10.1.2.3"_s, std::nullopt,
         std::nullopt},
        {"IPv6 address without a slash is not rewritten",
         u"2001:DB8:0:0::1"_s,
         {},
         {},
         u"2001:db8:0:0::1"_s,
         {},
         {}},
        {"IPv6 range compressed and masked",
         u"2001:0DB8:1::5/32"_s,
         {},
         {},
         u"2001:db8::/32"_s,
         {},
         {}},
        {"unparsable range kept lower-cased",
         u" Example.com/8 "_s,
         {},
         true,
         u"example.com/8"_s,
         {},
         true},
        {"host that is no valid name still stored",
         u"..bad host.."_s,
         {},
         {},
         u"bad host"_s,
         {},
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Date expires = Date::fromSecondsSince1970(1'800'000'000);
        const ConnectionRule rule =
            ConnectionRule::make(u"process:curl"_s, row.host, u"443"_s, u"outgoing"_s, true,
                                 u"Work"_s, expires, row.transport, row.exact);
        EXPECT_FALSE(rule.id.isNull());
        EXPECT_EQ(rule.host, row.canonicalHost);
        EXPECT_EQ(rule.transport, row.canonicalTransport);
        EXPECT_EQ(rule.exact, row.canonicalExact);
        EXPECT_EQ(rule.app, u"process:curl"_s);
        EXPECT_EQ(rule.port, u"443"_s);
        EXPECT_EQ(rule.direction, u"outgoing"_s);
        EXPECT_TRUE(rule.allowed);
        EXPECT_EQ(rule.profile, u"Work"_s);
        EXPECT_EQ(rule.expires, expires);
    }
    const auto make = [] {
        return ConnectionRule::make(u"a"_s, u"example.com"_s, {}, u"any"_s, true, u"P"_s, {}, {},
                                    {});
    };
    EXPECT_NE(make().id, make().id);
}

TEST(ConnectionRule, CopiesForAnotherProfileWithANewIdAndCanonicalForms)
{
    const ConnectionRule source =
        ConnectionRule::make(u"process:curl"_s, u"example.com"_s, u"443"_s, u"outgoing"_s, false,
                             u"Home"_s, Date::fromSecondsSince1970(1'800'000'000), u"tcp"_s, true);
    ConnectionRule copy = source.copy(u"Work"_s);
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(copy.profile, u"Work"_s);
    copy.id = source.id;
    copy.profile = source.profile;
    EXPECT_EQ(copy, source);

    // A decoded rule in another form is brought to canonical form by the copy.
    ConnectionRule decoded = plainRule();
    decoded.host = u"10.9.8.7/8"_s;
    decoded.transport = u"QUIC"_s;
    decoded.exact = true;
    const ConnectionRule canonical = decoded.copy(u"Work"_s);
    EXPECT_EQ(canonical.host, u"10.0.0.0/8"_s);
    EXPECT_EQ(canonical.transport, std::nullopt);
    EXPECT_EQ(canonical.exact, std::nullopt);
}

TEST(ConnectionRule, AcceptsOnlyDestinationsThatCanStandInARule)
{
    struct Row
    {
        const char *name;
        QString text;
        std::optional<QString> destination;
    };
    const Row rows[] = {
        {"wildcard dropped", u"*.Example.com"_s, u"example.com"_s},
        {"name", u" ads.example.com. "_s, u"ads.example.com"_s},
        {"range unchanged", u"192.168.0.0/16"_s, u"192.168.0.0/16"_s},
        {"range masked", u"192.168.7.1/16"_s, u"192.168.0.0/16"_s},
        {"address", u"10.0.0.1"_s, u"10.0.0.1"_s},
        {"IPv6 address kept as typed", u"2001:DB8::1"_s, u"2001:db8::1"_s},
        {"every IPv4 address", u"0.0.0.0/0"_s, std::nullopt},
        {"every IPv6 address", u"::/0"_s, std::nullopt},
        {"name with a slash", u"example.com/path"_s, std::nullopt},
        {"reserved name", u"localhost"_s, std::nullopt},
        {"single label", u"intranet"_s, std::nullopt},
        {"underscore", u"_sip.example.com"_s, std::nullopt},
        {"entry check would change it", u"*.*.example.com"_s, std::nullopt},
        {"empty", u""_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ConnectionRule::validDestination(row.text), row.destination);
    }
}

namespace {

struct FlowValues
{
    QString app = u"com.example.browser"_s;
    QString process = u"browser"_s;
    std::optional<QString> host = std::nullopt;
    std::optional<QString> address = std::nullopt;
    std::optional<QString> port = u"443"_s;
    QString direction = u"outgoing"_s;
    std::optional<QString> transport = u"tcp"_s;
};

ConnectionRule ruleFor(const QString &host)
{
    return ConnectionRule::make(u"com.example.browser"_s, host, {}, u"any"_s, true, u"Work"_s, {},
                                {}, {});
}

} // namespace

TEST(ConnectionRule, MatchesFlowsByAppLifePortDirectionTransportAndDestination)
{
    const Date now = Date::fromSecondsSince1970(1'700'000'000);
    const QString longProcess = u"com.example.helper-agent"_s;
    const QString shortKey = u"process:"_s + longProcess.left(15);

    const auto with = [](ConnectionRule rule, auto change) {
        change(rule);
        return rule;
    };
    const ConnectionRule name = ruleFor(u"example.com"_s);
    const ConnectionRule exactName = with(name, [](ConnectionRule &r) { r.exact = true; });
    const ConnectionRule range = ruleFor(u"10.0.0.0/8"_s);

    struct Row
    {
        const char *name;
        ConnectionRule rule;
        FlowValues flow;
        bool matches;
    };
    const Row rows[] = {
        {"same name", name, {.host = u"example.com"_s}, true},
        {"subdomain", name, {.host = u"a.b.example.com"_s}, true},
        {"longer name without a label boundary", name, {.host = u"notexample.com"_s}, false},
        {"exact: capitals and trailing dot", exactName, {.host = u"EXAMPLE.com."_s}, true},
        {"exact: subdomain", exactName, {.host = u"www.example.com"_s}, false},
        {"name rule, address text equal to the host",
         ruleFor(u"gateway.example"_s),
         {.address = u"Gateway.Example"_s},
         true},
        {"name rule, flow without a host", name, {.address = u"93.184.216.34"_s}, false},
        {"range: address inside", range, {.address = u"10.2.3.4"_s}, true},
        {"range: address outside", range, {.address = u"11.2.3.4"_s}, false},
        {"range: only a host name", range, {.host = u"example.com"_s}, false},
        {"range: host literal when there is no address", range, {.host = u"10.2.3.4"_s}, true},
        {"range: host literal when the address is no address",
         range,
         {.host = u"10.2.3.4"_s, .address = u"unknown"_s},
         true},
        {"range: IPv6 address", range, {.address = u"::a02:304"_s}, false},
        {"range: IPv4-mapped address", range, {.address = u"::ffff:10.2.3.4"_s}, true},
        {"expires now",
         with(name, [&](ConnectionRule &r) { r.expires = now; }),
         {.host = u"example.com"_s},
         false},
        {"expires a second later",
         with(name, [&](ConnectionRule &r) { r.expires = now.addingSeconds(1); }),
         {.host = u"example.com"_s},
         true},
        {"port required but absent",
         with(name, [](ConnectionRule &r) { r.port = u"443"_s; }),
         {.host = u"example.com"_s, .port = {}},
         false},
        {"port differs",
         with(name, [](ConnectionRule &r) { r.port = u"443"_s; }),
         {.host = u"example.com"_s, .port = u"80"_s},
         false},
        {"empty port matches any", name, {.host = u"example.com"_s, .port = {}}, true},
        {"direction differs",
         with(name, [](ConnectionRule &r) { r.direction = u"incoming"_s; }),
         {.host = u"example.com"_s},
         false},
        {"direction equal",
         with(name, [](ConnectionRule &r) { r.direction = u"outgoing"_s; }),
         {.host = u"example.com"_s},
         true},
        {"transport absent on the flow",
         with(name, [](ConnectionRule &r) { r.transport = u"udp"_s; }),
         {.host = u"example.com"_s, .transport = {}},
         false},
        {"transport differs",
         with(name, [](ConnectionRule &r) { r.transport = u"udp"_s; }),
         {.host = u"example.com"_s},
         false},
        {"decoded transport compares as written",
         with(name, [](ConnectionRule &r) { r.transport = u"TCP"_s; }),
         {.host = u"example.com"_s},
         false},
        {"other app",
         with(name, [](ConnectionRule &r) { r.app = u"com.example.other"_s; }),
         {.host = u"example.com"_s},
         false},
        {"short process key matches the long process",
         with(name, [&](ConnectionRule &r) { r.app = shortKey; }),
         {.app = u"process:"_s + longProcess, .process = longProcess, .host = u"example.com"_s},
         true},
        {"full process key matches only by equality",
         with(name, [&](ConnectionRule &r) { r.app = u"process:"_s + longProcess; }),
         {.app = u"com.example.helper"_s,
          .process = longProcess.left(15),
          .host = u"example.com"_s},
         false},
        {"process key of a flow with a bundle",
         with(name, [](ConnectionRule &r) { r.app = u"process:browser"_s; }),
         {.host = u"example.com"_s},
         true},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const FlowValues &f = row.flow;
        EXPECT_EQ(row.rule.matches(f.app, f.process, f.host, f.address, f.port, f.direction,
                                   f.transport, now),
                  row.matches);

        // The compiled rule answers the same when given the bytes read the same way.
        std::optional<QByteArray> bytes =
            f.address ? AddressRange::addressBytes(*f.address) : std::nullopt;
        if (!bytes && f.host)
            bytes = AddressRange::addressBytes(*f.host);
        const FilterFlow flow = FilterFlow::make(f.app, f.process, f.host, f.address, f.port,
                                                 f.direction, {}, {}, f.transport);
        EXPECT_EQ(CompiledConnectionRule::compile(row.rule).matches(flow, f.app, bytes, now),
                  row.matches);
    }
}

TEST(ConnectionRule, CompiledAddressRuleNeedsTheCallersBytes)
{
    const CompiledConnectionRule compiled =
        CompiledConnectionRule::compile(ruleFor(u"10.0.0.0/8"_s));
    ASSERT_TRUE(compiled.range);
    const FilterFlow flow = FilterFlow::make(u"com.example.browser"_s, u"browser"_s, {},
                                             u"10.2.3.4"_s, u"443"_s, u"outgoing"_s);
    const Date now = Date::fromSecondsSince1970(0);
    EXPECT_FALSE(compiled.matches(flow, u"com.example.browser"_s, std::nullopt, now));
    EXPECT_TRUE(compiled.matches(flow, u"com.example.browser"_s,
                                 AddressRange::addressBytes(u"10.2.3.4"_s), now));
    EXPECT_FALSE(CompiledConnectionRule::compile(ruleFor(u"example.com"_s)).range);
    EXPECT_TRUE(ruleFor(u"10.0.0.1"_s).isAddressRule());
    EXPECT_FALSE(ruleFor(u"example.com"_s).isAddressRule());
}
