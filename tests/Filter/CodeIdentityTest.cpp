#include "ZoradurFilter/CodeIdentityCache.h"

#include "FakeGuestCodeSigning.h"
#include "FakeProcessTable.h"
#include "FilterModel/AuditToken.h"
#include "Platform/Linux/LinuxGuestCodeSigning.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray token(qint32 pid, quint32 uid = 501)
{
    return AuditToken::make(uid, 20, pid, 1'000'000 + quint64(pid));
}

CodeIdentity identity(QString identifier, std::optional<QString> team = std::nullopt)
{
    return CodeIdentity{identifier, identifier.section(u'.', -1), std::move(team)};
}

class CodeIdentityCacheTest : public ::testing::Test
{
protected:
    test::ManualClock clock;
    test::FakeGuestCodeSigning signing;
};

} // namespace

TEST(AuditToken, KeepsTheLayoutReadersRelyOn)
{
    const QByteArray made = AuditToken::make(501, 20, 4242, 1234567);
    ASSERT_EQ(made.size(), 32);
    quint32 euid = 0;
    qint32 pid = 0;
    std::memcpy(&euid, made.constData() + 4, 4);
    std::memcpy(&pid, made.constData() + 20, 4);
    EXPECT_EQ(euid, 501u);
    EXPECT_EQ(pid, 4242);
    EXPECT_EQ(AuditToken::effectiveUserID(made), 501u);
    EXPECT_EQ(AuditToken::processID(made), 4242);
    EXPECT_EQ(AuditToken::startMicroseconds(made), 1234567u);
    EXPECT_FALSE(AuditToken::effectiveUserID(made.first(31)));
    EXPECT_FALSE(AuditToken::processID(made + 'x'));
}

TEST(LinuxGuestCodeSigning, NamesAProcessByItsExecutableAndProvesNothing)
{
    test::FakeProcessTable processes;
    processes.add(ProcessRecord{77, 1, 501, u"renamed"_s, 5'000'000}, u"/usr/bin/curl"_s);
    const LinuxGuestCodeSigning signing(processes);

    const QByteArray running = AuditToken::make(501, 20, 77, 5'000'000);
    EXPECT_EQ(signing.identity(running), (CodeIdentity{u"process:curl"_s, u"curl"_s, std::nullopt}));
    EXPECT_EQ(signing.information(running)->mainExecutable, u"/usr/bin/curl"_s);
    // A token of an earlier process with the same pid names nothing.
    EXPECT_FALSE(signing.identity(AuditToken::make(501, 20, 77, 4'000'000)));
    EXPECT_FALSE(signing.identity(AuditToken::make(501, 20, 78, 5'000'000)));
    EXPECT_FALSE(signing.identity(QByteArray(31, '\0')));
    EXPECT_FALSE(signing.satisfies(running, u"anchor apple"_s));
    EXPECT_FALSE(signing.satisfies(running, std::nullopt));
    EXPECT_FALSE(signing.ownTeam());
}

TEST_F(CodeIdentityCacheTest, CachesIdentitiesAndRetriesFailuresAfterTenSeconds)
{
    CodeIdentityCache cache(signing, clock);
    signing.setIdentity(token(1), identity(u"com.example.app"_s));
    EXPECT_EQ(cache.cached(token(1))->identifier, u"com.example.app"_s);
    EXPECT_TRUE(cache.cached(token(1)));
    EXPECT_EQ(signing.identityLookups, 1);

    EXPECT_FALSE(cache.cached(token(2)));
    signing.setIdentity(token(2), identity(u"com.example.late"_s));
    clock.advance(9.9);
    EXPECT_FALSE(cache.cached(token(2)));
    EXPECT_EQ(signing.identityLookups, 2);
    clock.advance(0.1);
    EXPECT_TRUE(cache.cached(token(2)));
    EXPECT_EQ(signing.identityLookups, 3);
}

TEST_F(CodeIdentityCacheTest, EmptiesTheIdentityCacheWholeBeyondItsBound)
{
    CodeIdentityCache cache(signing, clock);
    for (qint32 pid = 1; pid <= 514; ++pid) {
        signing.setIdentity(token(pid), identity(u"app"_s + QString::number(pid)));
        ASSERT_TRUE(cache.cached(token(pid)));
    }
    const int lookups = signing.identityLookups;
    EXPECT_TRUE(cache.cached(token(514)));
    EXPECT_TRUE(cache.cached(token(1)));
    EXPECT_EQ(signing.identityLookups, lookups + 1) << "the 514th insertion emptied the cache";
}

TEST_F(CodeIdentityCacheTest, ExemptsOnlyListedIdentifiersThatMeetTheRequirement)
{
    signing.satisfy(token(1), uR"(anchor apple and (identifier "com.apple.mDNSResponder" or identifier "com.apple.trustd"))"_s);
    CodeIdentityCache withoutTeam(signing, clock);
    EXPECT_TRUE(withoutTeam.isExempt(identity(u"com.apple.trustd"_s), token(1)));
    EXPECT_FALSE(withoutTeam.isExempt(identity(u"com.apple.trustd"_s), token(2)))
        << "a claimed identifier without Apple's anchor";
    EXPECT_FALSE(withoutTeam.isExempt(identity(u"com.example.app"_s), token(1)));

    signing.setOwnTeam(u"ZQ81KD5M3T"_s);
    CodeIdentityCache withTeam(signing, clock);
    ASSERT_TRUE(withTeam.exemptionRequirement());
    signing.satisfy(token(3), *withTeam.exemptionRequirement());
    EXPECT_TRUE(withTeam.isExempt(identity(u"co.orvel.zoradur.cli"_s), token(3)));
    EXPECT_FALSE(withoutTeam.isExempt(identity(u"co.orvel.zoradur.cli"_s), token(3)));
    EXPECT_TRUE(withTeam.exemptionRequirement()->contains(u"identifier \"org.sparkle-project.Downloader\"))"_s));

    signing.refuseRequirements(true);
    CodeIdentityCache refused(signing, clock);
    EXPECT_FALSE(refused.isExempt(identity(u"com.apple.trustd"_s), token(1)));
    EXPECT_FALSE(refused.isAppleSigned(token(1)));
}

TEST_F(CodeIdentityCacheTest, VerifiesOnlyWellFormedTeamsAndKeepsTheFirstAnswer)
{
    CodeIdentityCache cache(signing, clock);
    const QString requirement =
        u"anchor apple generic and certificate leaf[subject.OU] = \"ABCDE12345\""_s;
    signing.satisfy(token(1), requirement);

    EXPECT_FALSE(cache.verifiedTeam(u"ABCDe12345"_s, token(1)));
    EXPECT_FALSE(cache.verifiedTeam(u"ABCDE1234"_s, token(1)));
    EXPECT_EQ(signing.checks, 0) << "malformed teams are refused without a check";
    EXPECT_EQ(cache.verifiedTeam(u"ABCDE12345"_s, token(1)), u"ABCDE12345"_s);
    EXPECT_EQ(cache.verifiedTeam(u"ZZZZZ99999"_s, token(1)), u"ABCDE12345"_s);
    EXPECT_FALSE(cache.verifiedTeam(u"ABCDE12345"_s, token(2)));

    signing.satisfy(token(3), u"anchor apple"_s);
    signing.satisfy(token(3), requirement);
    EXPECT_FALSE(cache.verifiedTeam(u"ABCDE12345"_s, token(3))) << "Apple's code proves no team";
}

TEST_F(CodeIdentityCacheTest, FindsDelegatedFlowsBetweenTwoIdentifiedTokens)
{
    CodeIdentityCache cache(signing, clock);
    signing.setIdentity(token(1), identity(u"com.example.app"_s));
    signing.setIdentity(token(2), identity(u"com.apple.nsurlsessiond"_s));
    signing.setIdentity(token(3), identity(u"com.example.app"_s));
    SocketFlow flow;
    flow.sourceAppAuditToken = token(1);
    EXPECT_FALSE(cache.delegation(flow));
    flow.sourceProcessAuditToken = token(1);
    EXPECT_FALSE(cache.delegation(flow));
    flow.sourceProcessAuditToken = token(3);
    EXPECT_FALSE(cache.delegation(flow)) << "same identifier";
    flow.sourceProcessAuditToken = token(4);
    EXPECT_FALSE(cache.delegation(flow)) << "unidentified process";
    flow.sourceProcessAuditToken = token(2);
    EXPECT_EQ(cache.delegation(flow),
              (std::pair{u"com.apple.nsurlsessiond"_s, u"com.example.app"_s}));
}

TEST_F(CodeIdentityCacheTest, SigningDetailsKeepAppleSummariesOnlyForAppleCode)
{
    CodeIdentityCache cache(signing, clock);
    signing.setInformation(token(1), GuestCodeSigning::Information{u"/Applications/A"_s,
                                                                   u"Apple Development: X"_s,
                                                                   u"ABCDE12345"_s});
    signing.setInformation(token(2), GuestCodeSigning::Information{std::nullopt,
                                                                   u"Software Signing"_s,
                                                                   std::nullopt});
    signing.setInformation(token(3), GuestCodeSigning::Information{std::nullopt,
                                                                   u"Developer ID Application: Y"_s,
                                                                   u"ABCDE12345"_s});
    signing.satisfy(token(3), QString());

    EXPECT_EQ(cache.signingDetails(token(1)),
              (CodeIdentityCache::SigningDetails{u"/Applications/A"_s, u"ABCDE12345"_s, false}));
    EXPECT_EQ(cache.signingDetails(token(2)).signer, std::nullopt);
    EXPECT_EQ(cache.signingDetails(token(3)),
              (CodeIdentityCache::SigningDetails{std::nullopt,
                                                 u"Developer ID Application: Y · ABCDE12345"_s,
                                                 true}));
    EXPECT_EQ(cache.signingDetails(token(9)), CodeIdentityCache::SigningDetails{});
}
