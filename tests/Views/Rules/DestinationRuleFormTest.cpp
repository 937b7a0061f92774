#include "Rules/DestinationRuleForm.h"
#include "Rules/RulesListModel.h"

#include "Settings/SavedPreferences.h"
#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/ViewHarness.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const Date now = Date::fromSecondsSince1970(1'765'000'000);
const QString invalid =
        u"Enter an app, a domain, IP address or range, and an optional port from 1 to 65535."_s;

TEST(DestinationRuleForm, LooksLikeAddress)
{
    const struct
    {
        QString text;
        bool address;
    } cases[] = {
        {u"10.0"_s, true},       {u"fe80::1"_s, true},  {u"10.0.0.0/8"_s, true},
        {u"10.0a"_s, false},     {QString(), false},     {u"example.com"_s, false},
        {u"١٢.٣"_s, true}, // any Unicode digits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DestinationRuleForm::looksLikeAddress(c.text), c.address);
    }
}

// What one press of "Add rule" stores for a form, or the error it shows instead.
struct Attempt
{
    const char *name;
    QString app;
    QString host;
    QString port;
    std::optional<QString> storedHost; // none: refused
    QString storedPort = {};
};

TEST(DestinationRuleForm, ChecksAndStoresCanonicalForms)
{
    const Attempt attempts[] = {
        {"empty form", {}, {}, {}, std::nullopt},
        {"only a destination", {}, u"example.com"_s, {}, std::nullopt},
        {"blanks are no app", u" \t"_s, u"example.com"_s, {}, std::nullopt},
        {"a line break is not trimmed", u"process:curl"_s, u"example.com\n"_s, {}, std::nullopt},
        {"wildcard, case and trailing dot", u" process:curl "_s, u"*.Example.COM."_s, {},
         u"example.com"_s},
        {"a range is masked", u"process:curl"_s, u"10.1.2.3/8"_s, {}, u"10.0.0.0/8"_s},
        {"a range of everything", u"process:curl"_s, u"10.0.0.0/0"_s, {}, std::nullopt},
        {"prefix too long", u"process:curl"_s, u"10.0.0.0/33"_s, {}, std::nullopt},
        {"an address as typed", u"process:curl"_s, u"192.168.1.10"_s, {}, u"192.168.1.10"_s},
        {"loopback address", u"process:curl"_s, u"::1"_s, {}, u"::1"_s},
        {"localhost", u"process:curl"_s, u"localhost"_s, {}, std::nullopt},
        {"one label", u"process:curl"_s, u"example"_s, {}, std::nullopt},
        {"no letter", u"process:curl"_s, u"123.456"_s, {}, std::nullopt},
        {"port 0", u"process:curl"_s, u"example.com"_s, u"0"_s, std::nullopt},
        {"port 65536", u"process:curl"_s, u"example.com"_s, u"65536"_s, std::nullopt},
        {"port abc", u"process:curl"_s, u"example.com"_s, u"abc"_s, std::nullopt},
        {"port 65535", u"process:curl"_s, u"example.com"_s, u"65535"_s, u"example.com"_s,
         u"65535"_s},
        {"port with blanks", u"process:curl"_s, u"example.com"_s, u" 443\t"_s, u"example.com"_s,
         u"443"_s},
        // Stored as typed, these never matched a connection's port.
        {"port with a sign", u"process:curl"_s, u"example.com"_s, u"+443"_s, u"example.com"_s,
         u"443"_s},
        {"port with a leading zero", u"process:curl"_s, u"example.com"_s, u"0443"_s,
         u"example.com"_s, u"443"_s},
    };
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    for (const Attempt &attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        store.modifyPreferences([](SavedPreferences &preferences) {
            preferences.connectionRules.reset();
        });
        DestinationRuleForm form;
        form.setStore(&store);
        form.setProperty("app", attempt.app);
        form.setProperty("host", attempt.host);
        form.setProperty("port", attempt.port);
        EXPECT_EQ(form.addRuleAt(now), attempt.storedHost.has_value());
        if (!attempt.storedHost) {
            EXPECT_EQ(form.error(), invalid);
            EXPECT_FALSE(store.preferences().connectionRules.has_value());
            continue;
        }
        ASSERT_TRUE(store.preferences().connectionRules.has_value());
        ASSERT_EQ(store.preferences().connectionRules->size(), 1);
        const ConnectionRule &rule = store.preferences().connectionRules->first();
        EXPECT_EQ(rule.app, attempt.app.trimmed());
        EXPECT_EQ(rule.host, *attempt.storedHost);
        EXPECT_EQ(rule.port, attempt.storedPort);
        EXPECT_EQ(form.error(), QString());
    }
}

TEST(DestinationRuleForm, ChoicesReachTheRule)
{
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    store.modifyPreferences(
            [](SavedPreferences &preferences) { preferences.profile = NetworkProfile::unrestricted; });
    DestinationRuleForm form;
    form.setStore(&store);
    EXPECT_EQ(form.property("profile").toString(), u"Work"_s)
            << "Unrestricted keeps no rules, so the sheet starts on Work";
    EXPECT_FALSE(form.property("allowed").toBool()) << "a new sheet starts on Block";

    form.setProperty("app", u"process:curl"_s);
    form.setProperty("host", u"api.example.com"_s);
    form.setProperty("subdomains", false);
    form.setProperty("transport", u"tcp"_s);
    form.setProperty("minutes", 60);
    form.setProperty("direction", u"outgoing"_s);
    ASSERT_TRUE(form.addRuleAt(now));
    form.setProperty("host", u"10.0.0.0/8"_s);
    form.setProperty("transport", u"any"_s);
    form.setProperty("minutes", 0);
    ASSERT_TRUE(form.addRuleAt(now));

    const QList<ConnectionRule> rules = *store.preferences().connectionRules;
    ASSERT_EQ(rules.size(), 2) << "appended, the first kept";
    EXPECT_EQ(rules[0].exact, std::optional(true));
    EXPECT_EQ(rules[0].transport, std::optional(u"tcp"_s));
    EXPECT_EQ(rules[0].expires, now.addingSeconds(3600));
    EXPECT_EQ(rules[0].direction, u"outgoing"_s);
    EXPECT_EQ(rules[0].profile, u"Work"_s);
    EXPECT_EQ(rules[1].exact, std::nullopt) << "an address range is never exact";
    EXPECT_EQ(rules[1].transport, std::nullopt);
    EXPECT_EQ(rules[1].expires, std::nullopt);
}

TEST(DestinationRuleSheet, AddsARuleFromTheRulesPage)
{
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    QQuickItem *view = harness.load(
            QUrl(u"qrc:/qt/qml/Zoradur/Rules/RulesView.qml"_s), QSize(960, 640),
            {{u"store"_s, QVariant::fromValue(&store)},
             {u"filtering"_s, QVariant::fromValue(harness.services().filterController())}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    view->setProperty("adding", true);
    auto *form = view->findChild<DestinationRuleForm *>();
    ASSERT_NE(form, nullptr);
    harness.grab();
    for (const QString &expected : {u"Add a destination rule"_s, u"Include subdomains"_s,
                                    u"Until removed"_s, u"Outgoing"_s, u"Add rule"_s}) {
        EXPECT_TRUE(harness.texts().contains(expected)) << expected.toStdString();
    }
    EXPECT_FALSE(form->addRule());
    harness.grab();
    EXPECT_TRUE(harness.texts().contains(invalid));
    harness.savePng(u"destination-rule-sheet"_s);

    form->setProperty("app", u"process:curl"_s);
    form->setProperty("host", u"example.com"_s);
    QObject *sheet = view->findChild<QObject *>(u"destinationRuleSheet"_s);
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "accepted"); // Return in the sheet
    ASSERT_TRUE(store.preferences().connectionRules.has_value());
    EXPECT_EQ(store.preferences().connectionRules->first().host, u"example.com"_s);
    EXPECT_FALSE(view->property("adding").toBool()) << "the sheet closes once the rule is added";
    auto *rules = view->findChild<RulesListModel *>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->rowCount(), 1) << "the new rule reaches the list";
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
