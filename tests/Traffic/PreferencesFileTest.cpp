#include "Models/LocalFiles.h"
#include "Traffic/PreferencesFile.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

const auto blockCurl = [](SavedPreferences &preferences) {
    preferences.rules[preferences.profile.rawValue][u"process:curl"_s] = false;
    return true;
};

TEST(PreferencesFile, ChangesTheSettingsAndKeepsWhatThisVersionDoesNotKnow)
{
    test::TemporaryFolder folder;
    LocalFiles files;
    folder.write(u"preferences.json"_s,
                 R"({"autoHotspot":true,"defaultAllow":false,"limitGB":5,"profile":"Unrestricted",)"
                 R"("rules":{},"schema":1,"fromLater":{"x":1}})");
    const Result<bool> changed = PreferencesFile::change(folder.path(), files, blockCurl);
    ASSERT_TRUE(changed.ok()) << changed.message().toStdString();
    EXPECT_TRUE(*changed);
    const QByteArray written = folder.read(u"preferences.json"_s);
    EXPECT_TRUE(written.contains(R"("fromLater":{"x":1})")) << written.toStdString();
    EXPECT_TRUE(written.contains(R"("process:curl":false)")) << written.toStdString();

    // Nothing to change: the file is not written again.
    const Result<bool> same = PreferencesFile::change(folder.path(), files,
                                                      [](SavedPreferences &) { return false; });
    EXPECT_EQ(same.toOptional(), false);
    EXPECT_EQ(files.refused(), 0);
}

TEST(PreferencesFile, LeavesAFileItMayNotWriteExactlyAsItIs)
{
    test::TemporaryFolder folder;
    LocalFiles files;
    const QByteArray rows[] = {
        R"({"autoHotspot":true,"defaultAllow":false,"limitGB":5,"profile":"Unrestricted",)"
        R"("rules":{},"schema":2})", // a newer version's
        R"({"profile":)",                                      // one this version cannot read
    };
    for (const QByteArray &bytes : rows) {
        folder.write(u"preferences.json"_s, bytes);
        const Result<bool> refused = PreferencesFile::change(folder.path(), files, blockCurl);
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.message().startsWith(u"preferences.json couldn’t be read by this "
                                                  "version of Zoradur"_s));
        EXPECT_EQ(folder.read(u"preferences.json"_s), bytes);
    }
    EXPECT_EQ(files.refused(), 2);

    // One that cannot be read at all is not counted as refused, and is not touched either.
    folder.write(u"preferences.json"_s, "{}");
    ::chmod(QFile::encodeName(folder.file(u"preferences.json"_s)).constData(), 0);
    if (!QFile(folder.file(u"preferences.json"_s)).open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(PreferencesFile::change(folder.path(), files, blockCurl).ok());
        EXPECT_EQ(files.refused(), 2);
    }
}

} // namespace
} // namespace zoradur
