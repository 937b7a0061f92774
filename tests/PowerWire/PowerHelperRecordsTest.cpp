#include "PowerWire/DNSHelperWire.h"
#include "PowerWire/ServiceOrder.h"

#include "Models/JsonCoding.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Order = QStringList;

TEST(DNSAddress, AcceptsOnlyOnePlainAddress)
{
    const struct
    {
        QString text;
        bool valid;
    } rows[] = {
        {u"1.1.1.1"_s, true},
        {u"::1"_s, true},
        {u"2606:4700:4700::1111"_s, true},
        {u"::ffff:192.0.2.1"_s, true},
        {u""_s, false},
        {u"1.1.1.1 "_s, false},
        {u" 1.1.1.1"_s, false},
        {u"1.1.1"_s, false},
        {u"1.1.1.1:53"_s, false},
        {u"1.1.1.0/24"_s, false},
        {u"one.one.one.one"_s, false},
        {u"-1.1.1.1"_s, false},
        {u"1.1.1.1\n"_s, false},
        {u"fe80::1%eth0"_s, false},
        {u"0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:1"_s, false},
        {QString(46, u'1'), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DNSAddress::valid(row.text), row.valid) << row.text.toStdString();
}

TEST(DNSHelperRequest, BuildsArgumentsOnlyForAListedServiceAndGoodServers)
{
    const QStringList listed{u"Wired connection 1"_s, u"Caf\u00e9"_s, u"-rogue"_s, u"Tab\there"_s,
                             u"Zero\u200djoin"_s, QString(129, u'x')};
    const struct
    {
        DNSHelperRequest request;
        std::optional<QStringList> arguments;
    } rows[] = {
        {{u"Wired connection 1"_s, {u"1.1.1.1"_s, u"::1"_s}, {}},
         QStringList{u"-setdnsservers"_s, u"Wired connection 1"_s, u"1.1.1.1"_s, u"::1"_s}},
        {{u"Wired connection 1"_s, {}, {}},
         QStringList{u"-setdnsservers"_s, u"Wired connection 1"_s, u"Empty"_s}},
        // Typed decomposed, listed composed: the same name.
        {{u"Cafe\u0301"_s, {u"9.9.9.9"_s}, {}},
         QStringList{u"-setdnsservers"_s, u"Cafe\u0301"_s, u"9.9.9.9"_s}},
        {{u"Wireless"_s, {u"1.1.1.1"_s}, {}}, std::nullopt},
        {{u"wired connection 1"_s, {u"1.1.1.1"_s}, {}}, std::nullopt},
        {{u""_s, {}, {}}, std::nullopt},
        {{u"-rogue"_s, {u"1.1.1.1"_s}, {}}, std::nullopt},
        {{u"Tab\there"_s, {u"1.1.1.1"_s}, {}}, std::nullopt},
        {{u"Zero\u200djoin"_s, {u"1.1.1.1"_s}, {}}, std::nullopt},
        {{QString(129, u'x'), {u"1.1.1.1"_s}, {}}, std::nullopt},
        {{u"Wired connection 1"_s, {u"1.1.1.1"_s, u"-f"_s}, {}}, std::nullopt},
        {{u"Wired connection 1"_s,
          {u"1.1.1.1"_s, u"1.0.0.1"_s, u"8.8.8.8"_s, u"8.8.4.4"_s, u"9.9.9.9"_s},
          {}},
         std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.request.arguments(listed), row.arguments) << row.request.service.toStdString();
}

TEST(DNSHelperRequest, TravelsAsJsonAndKeepsAbsentApartFromEmpty)
{
    const DNSHelperRequest expecting{u"Wired"_s, {u"1.1.1.1"_s}, QStringList{}};
    const DNSHelperRequest blind{u"Wired"_s, {}, std::nullopt};
    for (const DNSHelperRequest &request : {expecting, blind}) {
        const Result<QByteArray> bytes = DNSHelperWire::encode(request);
        ASSERT_TRUE(bytes);
        const Result<DNSHelperRequest> back = DNSHelperWire::decodeRequest(*bytes);
        ASSERT_TRUE(back) << back.error().message.toStdString();
        EXPECT_EQ(*back, request);
    }
    EXPECT_FALSE(DNSHelperWire::encode(blind)->contains("expectedServers"));

    const struct
    {
        QByteArray json;
        bool decodes;
    } rows[] = {
        {R"({"servers":[],"service":"a","extra":1,"expectedServers":null})", true},
        {R"({"service":"a"})", false},
        {R"({"service":"a","servers":"1.1.1.1"})", false},
        {R"({"service":1,"servers":[]})", false},
        {R"({"service":"a","servers":[1]})", false},
        {R"(["a"])", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(bool(DNSHelperWire::decodeRequest(row.json)), row.decodes) << row.json.toStdString();
}

TEST(DNSHelperReply, ReadsAMissingRejectionAsAbsent)
{
    const struct
    {
        QByteArray json;
        std::optional<DNSHelperReply> reply;
    } rows[] = {
        {R"({"ok":true,"message":""})", DNSHelperReply{true, {}, std::nullopt}},
        {R"({"ok":false,"message":"m","rejectedBeforeWrite":false})", DNSHelperReply{false, u"m"_s, false}},
        {R"({"ok":false,"message":"m","rejectedBeforeWrite":true})", DNSHelperReply{false, u"m"_s, true}},
        // The helper's answer when it could not encode one: no reply at all.
        {"{}", std::nullopt},
        {R"({"ok":"yes","message":""})", std::nullopt},
    };
    for (const auto &row : rows) {
        const Result<DNSHelperReply> reply = DNSHelperWire::decodeReply(row.json);
        EXPECT_EQ(reply ? std::optional(*reply) : std::nullopt, row.reply) << row.json.toStdString();
    }
}

TEST(ServiceOrder, MovesAServiceToTheTop)
{
    const Order order{u"Wi-Fi"_s, u"Ethernet"_s, u"USB"_s};
    EXPECT_EQ(ServiceOrder::moving(u"USB"_s, order), (Order{u"USB"_s, u"Wi-Fi"_s, u"Ethernet"_s}));
    EXPECT_EQ(ServiceOrder::moving(u"Wi-Fi"_s, order), std::nullopt);
    EXPECT_EQ(ServiceOrder::moving(u"VPN"_s, order), std::nullopt);
    EXPECT_EQ(ServiceOrder::moving(u"VPN"_s, {}), std::nullopt);
}

TEST(ServiceOrder, PutsBackWhatWasThereAndKeepsWhatCameSince)
{
    const struct
    {
        Order previous, current;
        std::optional<Order> restored;
    } rows[] = {
        {{u"Wi-Fi"_s, u"USB"_s, u"Ethernet"_s},
         {u"USB"_s, u"Wi-Fi"_s, u"Ethernet"_s},
         Order{u"Wi-Fi"_s, u"USB"_s, u"Ethernet"_s}},
        // Someone put it back already.
        {{u"Wi-Fi"_s, u"USB"_s, u"Ethernet"_s}, {u"Wi-Fi"_s, u"USB"_s, u"Ethernet"_s}, std::nullopt},
        {{u"Wi-Fi"_s, u"USB"_s}, {}, std::nullopt},
        // USB was not in the order before, VPN came since.
        {{u"Wi-Fi"_s, u"Ethernet"_s},
         {u"USB"_s, u"Wi-Fi"_s, u"VPN"_s, u"Ethernet"_s},
         Order{u"Wi-Fi"_s, u"VPN"_s, u"Ethernet"_s, u"USB"_s}},
        // Ethernet went away.
        {{u"Wi-Fi"_s, u"Ethernet"_s, u"USB"_s},
         {u"USB"_s, u"Wi-Fi"_s},
         Order{u"Wi-Fi"_s, u"USB"_s}},
        // A service new since, before anything it could follow, goes to the front.
        {{u"Wi-Fi"_s, u"USB"_s}, {u"USB"_s, u"Bridge"_s, u"Wi-Fi"_s}, Order{u"Bridge"_s, u"Wi-Fi"_s, u"USB"_s}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ServiceOrder::restored(row.previous, row.current, u"USB"_s), row.restored)
            << row.current.join(u',').toStdString();
}

TEST(ServiceOrder, ValidatesANewOrderBeforeItIsWritten)
{
    const Order current{u"Wi-Fi"_s, u"Ethernet"_s};
    QStringList many;
    for (int i = 0; i < 65; ++i)
        many.append(QString::number(i));
    const struct
    {
        const char *what;
        Order current, order, expected;
        bool accepted;
    } rows[] = {
        {"a permutation", current, {u"Ethernet"_s, u"Wi-Fi"_s}, current, true},
        {"the same order", current, current, current, true},
        {"changed since read", current, {u"Ethernet"_s, u"Wi-Fi"_s}, {u"Ethernet"_s, u"Wi-Fi"_s}, false},
        {"a repeat", current, {u"Wi-Fi"_s, u"Wi-Fi"_s}, current, false},
        {"a missing service", current, {u"Wi-Fi"_s}, current, false},
        {"a stranger", current, {u"Wi-Fi"_s, u"VPN"_s}, current, false},
        {"nothing", {}, {}, {}, false},
        {"65 services", many, many, many, false},
        {"a leading hyphen", {u"-x"_s, u"a"_s}, {u"a"_s, u"-x"_s}, {u"-x"_s, u"a"_s}, false},
        {"a line feed", {u"a\nb"_s, u"c"_s}, {u"c"_s, u"a\nb"_s}, {u"a\nb"_s, u"c"_s}, false},
    };
    for (const auto &row : rows) {
        const std::optional<QStringList> arguments =
            ServiceOrder::reorderArguments(row.current, row.order, row.expected);
        EXPECT_EQ(arguments.has_value(), row.accepted) << row.what;
        if (arguments) {
            EXPECT_EQ(*arguments, QStringList{u"-ordernetworkservices"_s} + row.order) << row.what;
        }
    }
}

TEST(ServiceOrderRequest, NeedsBothMembers)
{
    const ServiceOrderRequest request{{u"b"_s, u"a"_s}, {u"a"_s, u"b"_s}};
    const Result<QByteArray> bytes = request.encode();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, R"({"expected":["a","b"],"order":["b","a"]})");
    EXPECT_EQ(*ServiceOrderRequest::decode(*bytes), request);
    EXPECT_FALSE(ServiceOrderRequest::decode(R"({"order":["a"]})"));
    EXPECT_FALSE(ServiceOrderRequest::decode(R"({"order":["a"],"expected":null})"));
}

TEST(NetworkServiceEntry, LeavesAbsentPortAndDeviceOut)
{
    const NetworkServiceEntry bare{u"Bridge"_s, std::nullopt, std::nullopt, false};
    EXPECT_EQ(*json::encodeBytes(bare), R"({"enabled":false,"name":"Bridge"})");
}

} // namespace
} // namespace zoradur
