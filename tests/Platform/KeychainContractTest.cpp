#include "FakeKeychain.h"
#include "Platform/Linux/SecretServiceKeychain.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

bool secretServiceRuns()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value();
}

using Maker = std::function<std::unique_ptr<Keychain>()>;

class KeychainContract : public ::testing::TestWithParam<std::pair<const char *, Maker>>
{
protected:
    template<typename T>
    T wait(const std::function<void(std::function<void(T)>)> &call)
    {
        std::optional<T> outcome;
        call([&outcome](T result) { outcome.emplace(std::move(result)); });
        test::spinUntil([&outcome] { return outcome.has_value(); }, 20s);
        EXPECT_TRUE(outcome.has_value());
        return outcome ? std::move(*outcome) : T(Error{u"never ended"_s});
    }

    QObject context;
    const QString service = u"co.orvel.zoradur.contract-test"_s;
    const QString account = u"account"_s;
};

} // namespace

TEST_P(KeychainContract, StoresReadsAndRemovesAPassword)
{
    const bool real = std::string(GetParam().first) == "secret-service";
    if (real && !secretServiceRuns())
        GTEST_SKIP() << "no Secret Service on this session bus";
    std::unique_ptr<Keychain> keychain = GetParam().second();
    using Read = Result<std::optional<QString>>;
    using Done = Result<void>;
    ASSERT_TRUE(wait<Done>([&](auto done) {
        keychain->writePassword(service, account, u"s3cret"_s, &context, done);
    }));
    EXPECT_EQ(
        *wait<Read>([&](auto done) { keychain->readPassword(service, account, &context, done); }),
        u"s3cret"_s);
    ASSERT_TRUE(
        wait<Done>([&](auto done) { keychain->deletePassword(service, account, &context, done); }));
    const Read gone =
        wait<Read>([&](auto done) { keychain->readPassword(service, account, &context, done); });
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->has_value());
    EXPECT_TRUE(
        wait<Done>([&](auto done) { keychain->deletePassword(service, account, &context, done); }));
}

INSTANTIATE_TEST_SUITE_P(
    Keychains, KeychainContract,
    ::testing::Values(
        std::pair<const char *, Maker>{"fake",
                                       [] {
                                           return std::make_unique<test::FakeKeychain>();
                                       }},
        std::pair<const char *, Maker>{"secret-service",
                                       [] {
                                           return std::make_unique<SecretServiceKeychain>();
                                       }}),
    [](const auto &info) {
        return std::string(info.param.first) == "fake" ? std::string("Fake")
                                                       : std::string("SecretService");
    });

TEST(SecretServiceKeychain, WithoutASecretStoreFailsAndWritesNoFile)
{
    if (secretServiceRuns())
        GTEST_SKIP() << "a Secret Service runs on this session bus";
    // Any plain-text fallback would write under the user's configuration folder.
    test::TemporaryFolder home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    SecretServiceKeychain keychain;
    QObject context;
    std::optional<Result<void>> written;
    keychain.writePassword(u"co.orvel.zoradur.contract-test"_s, u"a"_s, u"s3cret"_s, &context,
                           [&written](Result<void> r) { written.emplace(r); });
    ASSERT_TRUE(test::spinUntil([&written] { return written.has_value(); }, 20s));
    EXPECT_FALSE(*written);
    EXPECT_FALSE(written->message().isEmpty());
    QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}
