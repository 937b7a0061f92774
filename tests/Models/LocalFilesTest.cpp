#include "Models/LocalFiles.h"
#include "Models/StoredJSON.h"

#include "Support/LoggedLines.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Counter
{
    qint64 count = 0;
    bool operator==(const Counter &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"count", self.count);
    }
};

} // namespace

TEST(LocalFiles, TellsAMissingFileFromOneThatCannotBeRead)
{
    test::TemporaryFolder folder;
    EXPECT_EQ(LocalFiles::read(folder.file(u"absent.json"_s)).status, FileRead::Status::missing);
    // A folder where a file is expected cannot be read: that is not "missing".
    const FileRead unreadable = LocalFiles::read(folder.path());
    EXPECT_EQ(unreadable.status, FileRead::Status::failed);
    EXPECT_FALSE(unreadable.error.isEmpty());
}

TEST(LocalFiles, WritesFilesAtomicallyAndPrivately)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(u"store.json"_s);
    ASSERT_TRUE(LocalFiles::writeAtomically(path, "{}").ok());
    EXPECT_EQ(folder.read(u"store.json"_s), "{}");
    const auto ownerGroupOthers = QFileInfo(path).permissions() & QFileDevice::Permissions(0x7077);
    EXPECT_EQ(ownerGroupOthers, Paths::filePermissions);
}

TEST(LocalFiles, AppendsLinesRepairingACutShortLastLine)
{
    struct Row
    {
        const char *name;
        std::optional<QByteArray> before; // absent: no file
        QByteArray after;
    };
    const Row rows[] = {
            {"no file", std::nullopt, "{\"count\":1}\n"},
            {"empty file", QByteArray(), "{\"count\":1}\n"},
            {"complete line", "{\"count\":0}\n", "{\"count\":0}\n{\"count\":1}\n"},
            {"cut short", "{\"count\":0", "{\"count\":0\n{\"count\":1}\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::TemporaryFolder folder;
        if (row.before)
            folder.write(u"tail.jsonl"_s, *row.before);
        ASSERT_TRUE(LocalFiles::appendLine(Counter{1}, folder.file(u"tail.jsonl"_s)).ok());
        EXPECT_EQ(folder.read(u"tail.jsonl"_s), row.after);
    }
}

TEST(LocalFiles, CountsRefusedSaves)
{
    LocalFiles files;
    EXPECT_TRUE(files.moves());
    files.noteRefusedSave();
    files.noteRefusedSave();
    EXPECT_EQ(files.refused(), 2);
}

TEST(StoredJSON, LoadsDecodesAndMovesDamagedFilesAside)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(u"counter.json"_s);
    EXPECT_EQ(StoredJSON::load<Counter>(path, true).kind, Loaded<Counter>::Kind::missing);

    folder.write(u"counter.json"_s, R"({"count":7})");
    const Loaded<Counter> loaded = StoredJSON::load<Counter>(path, true);
    ASSERT_EQ(loaded.kind, Loaded<Counter>::Kind::value);
    EXPECT_EQ(loaded.value->count, 7);

    folder.write(u"counter.json.corrupt"_s, "older evidence");
    folder.write(u"counter.json"_s, R"({"count":"seven"})");
    EXPECT_EQ(StoredJSON::load<Counter>(path, true).kind, Loaded<Counter>::Kind::unreadable);
    EXPECT_FALSE(folder.exists(u"counter.json"_s));
    EXPECT_EQ(folder.read(u"counter.json.corrupt"_s), R"({"count":"seven"})");
}

TEST(StoredJSON, EveryFileMovedAsideIsLoggedAndHeard)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(u"counter.json"_s);
    folder.write(u"counter.json"_s, R"({"count":"seven"})");
    QList<MovedAsideFile> heard;
    const LocalFiles::MovedAsideListener listener(
        [&heard](const MovedAsideFile &file) { heard.append(file); });
    test::LoggedLines log("zoradur.files");

    EXPECT_EQ(StoredJSON::load<Counter>(path, true).kind, Loaded<Counter>::Kind::unreadable);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.at(0).path, path);
    EXPECT_EQ(heard.at(0).asidePath, path + u".corrupt"_s);
    EXPECT_EQ(heard.at(0).reason, u"The value at “count” is not a number."_s);
    ASSERT_EQ(log.lines().size(), 1);
    const QString parts[] = {path, path + u".corrupt"_s, heard.at(0).reason};
    for (const QString &part : parts)
        EXPECT_TRUE(log.lines().at(0).contains(part)) << part.toStdString();

    // Left in place, nothing was moved and nothing is told.
    folder.write(u"counter.json"_s, "not json");
    EXPECT_EQ(StoredJSON::load<Counter>(path, false).kind, Loaded<Counter>::Kind::unreadable);
    EXPECT_EQ(heard.size(), 1);
}

TEST(StoredJSON, ADamagedFileThatCannotBeMovedIsNeverWrittenOver)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(u"counter.json"_s);
    folder.write(u"counter.json"_s, "not json");
    // Something other than a file holds the aside name, so the move fails (also for root).
    ASSERT_TRUE(QDir().mkpath(folder.file(u"counter.json.corrupt/kept"_s)));
    int heard = 0;
    const LocalFiles::MovedAsideListener listener([&heard](const MovedAsideFile &) { ++heard; });
    test::LoggedLines log("zoradur.files");

    const Loaded<Counter> loaded = StoredJSON::load<Counter>(path, true);
    EXPECT_EQ(loaded.kind, Loaded<Counter>::Kind::failed);
    EXPECT_TRUE(loaded.error.contains(u"could not be moved aside"_s));
    EXPECT_EQ(folder.read(u"counter.json"_s), "not json");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(StoredJSON, LeavesDamagedFilesInPlaceWhenItMayNotMoveThem)
{
    test::TemporaryFolder folder;
    folder.write(u"counter.json"_s, "not json");
    const Loaded<Counter> loaded = StoredJSON::load<Counter>(folder.file(u"counter.json"_s), false);
    EXPECT_EQ(loaded.kind, Loaded<Counter>::Kind::unreadable);
    EXPECT_EQ(folder.read(u"counter.json"_s), "not json");
    EXPECT_FALSE(folder.exists(u"counter.json.corrupt"_s));
}

TEST(StoredJSON, ReportsAReadFailureInsteadOfCallingTheFileMissing)
{
    test::TemporaryFolder folder;
    const Loaded<Counter> loaded = StoredJSON::load<Counter>(folder.path(), true);
    EXPECT_EQ(loaded.kind, Loaded<Counter>::Kind::failed);
    EXPECT_TRUE(QFileInfo(folder.path()).isDir()); // nothing was moved
}
