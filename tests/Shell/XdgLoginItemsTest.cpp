#include "Platform/Linux/XdgLoginItems.h"

#include "Support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(XdgLoginItems, RegistersAnAutostartEntryForTheExecutable)
{
    test::TemporaryFolder folder;
    const QString executable = QStringLiteral(ZORADUR_TEST_EXECUTABLE);
    XdgLoginItems items(folder.path() + u"/autostart"_s, executable);
    EXPECT_EQ(items.status(), LoginItems::Status::notRegistered);
    ASSERT_TRUE(items.registerApp().ok());
    EXPECT_EQ(items.status(), LoginItems::Status::enabled);

    QFile entry(items.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(u"Exec=\""_s + executable + u"\"\n"_s)) << text.toStdString();

    XdgLoginItems missing(folder.path() + u"/autostart"_s, folder.path() + u"/none"_s);
    EXPECT_EQ(missing.status(), LoginItems::Status::notFound);
}

} // namespace
} // namespace zoradur
