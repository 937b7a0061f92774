#include "Shell/SingleInstance.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(SingleInstance, ASecondLaunchHandsItsLinksToTheRunningApp)
{
    test::TemporaryFolder folder;
    const QString socket = folder.path() + u"/run/app.socket"_s;

    SingleInstance second(socket);
    EXPECT_FALSE(second.forward({u"zoradur://open"_s})) << "nobody runs yet";

    SingleInstance running(socket);
    ASSERT_TRUE(running.listen().ok());
    QSignalSpy received(&running, &SingleInstance::received);
    EXPECT_TRUE(second.forward({u"zoradur://open/history"_s, u"/tmp/a.zoradurprofile"_s}));
    EXPECT_TRUE(second.forward({}));
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{u"zoradur://open/history"_s, u"/tmp/a.zoradurprofile"_s}));
    EXPECT_TRUE(received.at(1).at(0).toStringList().isEmpty());
}

} // namespace
} // namespace zoradur
