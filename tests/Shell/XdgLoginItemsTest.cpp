#include "Platform/Linux/XdgLoginItems.h"

#include "FakeLoginItems.h"
#include "Support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<LoginItems>(const QString &folder)> make;
};

class LoginItemsContract : public testing::TestWithParam<Implementation>
{
protected:
    test::TemporaryFolder folder;
};

TEST_P(LoginItemsContract, RegisteringMakesTheItemEnabled)
{
    const std::unique_ptr<LoginItems> items = GetParam().make(folder.path());
    EXPECT_EQ(items->status(), LoginItems::Status::notRegistered);
    ASSERT_TRUE(items->registerApp().ok());
    EXPECT_EQ(items->status(), LoginItems::Status::enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, LoginItemsContract,
    testing::Values(Implementation{"Xdg",
                                   [](const QString &folder) -> std::unique_ptr<LoginItems> {
                                       return std::make_unique<XdgLoginItems>(
                                           folder + u"/autostart"_s,
                                           QStringLiteral(ZORADUR_TEST_EXECUTABLE));
                                   }},
                    Implementation{"Fake",
                                   [](const QString &) -> std::unique_ptr<LoginItems> {
                                       return std::make_unique<test::FakeLoginItems>();
                                   }}),
    [](const testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });

TEST(XdgLoginItems, TheEntryRunsTheExecutableQuotedAndNothingElse)
{
    test::TemporaryFolder folder;
    const QString executable = QStringLiteral(ZORADUR_TEST_EXECUTABLE);
    XdgLoginItems items(folder.path() + u"/autostart"_s, executable);
    ASSERT_TRUE(items.registerApp().ok());

    QFile entry(items.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(u"\nExec=\""_s + executable + u"\"\n"_s)) << text.toStdString();

    XdgLoginItems missing(folder.path() + u"/autostart"_s, folder.path() + u"/none"_s);
    EXPECT_EQ(missing.status(), LoginItems::Status::notFound);
}

} // namespace
} // namespace zoradur
