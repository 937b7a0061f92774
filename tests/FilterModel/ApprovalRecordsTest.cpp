#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/PendingApproval.h"

#include "Support/QtPrinters.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Destination = PendingApproval::Destination;
using Scope = ApprovalAnswer::Scope;

std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

Destination host(const char *name)
{
    return Destination{text(name), std::nullopt, std::nullopt};
}

ApprovalAnswer answer(std::optional<QString> site, std::optional<Scope> scope,
                      QList<Destination> destinations = {})
{
    return ApprovalAnswer{u"A"_s, std::move(site), std::nullopt, true, std::move(destinations),
                          scope};
}

} // namespace

TEST(PendingApproval, SiteOfADestination)
{
    const struct
    {
        const char *host;
        const char *address;
        const char *site;
    } rows[] = {
        {"News.Service.co.uk", nullptr, "service.co.uk"},
        {"m.abc.de", nullptr, "m.abc.de"},
        {"m.shop.de", nullptr, "shop.de"},
        {"m.online-store.de", nullptr, "online-store.de"},
        {"a.b", nullptr, "a.b"},
        {".Mirror.", nullptr, "mirror"},
        {"10.0.0.1", "10.0.0.1", "10.0.0.1"},
        {"fe80::1%en0", nullptr, "fe80::1%en0"},
        {"...", "192.0.2.1", "192.0.2.1"},
        {nullptr, "192.0.2.9", "192.0.2.9"},
        {nullptr, nullptr, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.host ? row.host : "(no host)");
        EXPECT_EQ(PendingApproval::siteFor(Destination{text(row.host), text(row.address),
                                                    std::nullopt}),
                  QString::fromUtf8(row.site));
    }
}

TEST(PendingApproval, LabelAndId)
{
    EXPECT_EQ((Destination{std::nullopt, u"2001:db8::1"_s, u"443"_s}).label(),
              u"2001:db8::1:443"_s);
    EXPECT_EQ((Destination{u"h"_s, std::nullopt, u""_s}).label(), u"h:"_s);
    EXPECT_EQ(Destination{}.label(), u"Unknown"_s);

    PendingApproval approval;
    approval.app = u"A"_s;
    EXPECT_EQ(approval.id(), u"A"_s);
    approval.site = u"s"_s;
    EXPECT_EQ(approval.id(), u"A|s"_s);
}

TEST(PendingApproval, EqualDestinationsHashEqually)
{
    EXPECT_EQ(qHash(host("h")), qHash(host("h")));
    EXPECT_NE(qHash(Destination{u"x"_s, std::nullopt, std::nullopt}),
              qHash(Destination{std::nullopt, u"x"_s, std::nullopt}));
}

TEST(PendingApproval, CodesDatesAsReferenceSecondsAndRefusesBadValues)
{
    PendingApproval approval{u"A"_s, u"a"_s, std::nullopt, u"Dev · TEAM"_s, true, 42, 501, 2, 1,
                             {host("h")}, Date::fromSecondsSinceReference(10.5),
                             Date::fromSecondsSinceReference(11), std::nullopt, u"h"_s,
                             QUuid::createUuid()};
    const QJsonObject object = json::encode(approval)->toObject();
    EXPECT_DOUBLE_EQ(object.value(u"first"_s).toDouble(), 10.5);
    EXPECT_FALSE(object.contains(u"path"_s));
    EXPECT_EQ(json::decode<PendingApproval>(object).value(), approval);

    QJsonObject negativeUID = object;
    negativeUID.insert(u"uid"_s, -1);
    EXPECT_FALSE(json::decode<PendingApproval>(negativeUID));
}

TEST(ApprovalAnswer, CoversByScope)
{
    const ApprovalAnswer domain = answer(u"service.co.uk"_s, Scope::domain);
    EXPECT_TRUE(domain.covers(host("api.service.co.uk")));
    EXPECT_TRUE(domain.covers(host("SERVICE.CO.UK.")));
    EXPECT_FALSE(domain.covers(host("notservice.co.uk")));
    EXPECT_TRUE(answer(u"10.0.0.1"_s, Scope::domain)
                    .covers(Destination{std::nullopt, u"10.0.0.1"_s, std::nullopt}));

    const ApprovalAnswer byHost = answer(u"mirror"_s, Scope::host, {host("Api.Mirror")});
    EXPECT_TRUE(byHost.covers(host("api.mirror")));
    EXPECT_TRUE(byHost.covers(host("api.mirror.")));
    EXPECT_FALSE(answer(u"mirror"_s, Scope::host, {host("api.mirror.")}).covers(host("api.mirror")));
    EXPECT_TRUE(answer(u"s"_s, Scope::host, {Destination{}}).covers(Destination{}));
    EXPECT_FALSE(answer(u"s"_s, Scope::host).covers(host("s")));

    EXPECT_TRUE(answer(std::nullopt, Scope::host).covers(host("anything")));
    EXPECT_TRUE(answer(u"s"_s, std::nullopt).covers(host("anything")));
    EXPECT_TRUE(answer(u"s"_s, Scope::anywhere).covers(host("anything")));
}

TEST(ApprovalAnswer, DecodesWithoutScopeAndRefusesUnknownScope)
{
    QJsonObject object{{u"app"_s, u"A"_s}, {u"site"_s, u"s"_s}, {u"allowed"_s, true},
                       {u"destinations"_s, QJsonArray{}}};
    const auto decoded = json::decode<ApprovalAnswer>(object);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->scope);
    EXPECT_TRUE(decoded->covers(host("elsewhere")));
    object.insert(u"scope"_s, u"Host"_s);
    EXPECT_FALSE(json::decode<ApprovalAnswer>(object));
}
