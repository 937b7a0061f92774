#include "Models/BackgroundStoreWriter.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the writer's queue until the test lets it go, so requests pile up behind it.
class Gate
{
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [&] { return m_open; });
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

} // namespace

TEST(BackgroundStoreWriter, OnlyTheNewestOfQueuedWritesOfAPathRuns)
{
    test::TemporaryFolder folder;
    BackgroundStoreWriter writer;
    Gate gate;
    writer.write(folder.file(u"blocker"_s), {}, [&]() -> Result<QByteArray> {
        gate.wait();
        return QByteArray("x");
    });
    std::atomic<int> produced = 0;
    const QString path = folder.file(u"widget.json"_s);
    for (const char *contents : {"first", "second", "third"}) {
        writer.write(path, {}, [&, contents]() -> Result<QByteArray> {
            ++produced;
            return QByteArray(contents);
        });
    }
    gate.open();
    writer.flush();
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(folder.read(u"widget.json"_s), "third");
}

TEST(BackgroundStoreWriter, DropsBytesWhenANewerWriteArrivesWhileProducing)
{
    test::TemporaryFolder folder;
    BackgroundStoreWriter writer;
    const QString path = folder.file(u"usage.json"_s);
    Gate producing;
    Gate proceed;
    writer.write(path, {}, [&]() -> Result<QByteArray> {
        producing.open();
        proceed.wait();
        return QByteArray("older");
    });
    producing.wait();
    writer.write(path, {}, []() -> Result<QByteArray> { return QByteArray("newer"); });
    proceed.open();
    writer.flush();
    EXPECT_EQ(folder.read(u"usage.json"_s), "newer");
}

TEST(BackgroundStoreWriter, ReportsFailuresAndKeepsTheOldFile)
{
    test::TemporaryFolder folder;
    folder.write(u"speed.json"_s, "old");
    BackgroundStoreWriter writer;
    std::atomic<int> errors = 0;
    writer.write(
            folder.file(u"speed.json"_s), {},
            []() -> Result<QByteArray> { return Result<QByteArray>::failure(u"no bytes"_s); },
            [&](const QString &) { ++errors; });
    writer.flush();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(folder.read(u"speed.json"_s), "old");
}

TEST(BackgroundStoreWriter, CreatesTheFolderWhenAsked)
{
    test::TemporaryFolder folder;
    BackgroundStoreWriter writer;
    writer.write(folder.file(u"deep/er/home-usage.json"_s), {.createDirectory = true, .permissions = std::nullopt},
                 []() -> Result<QByteArray> { return QByteArray("{}"); });
    writer.flush();
    EXPECT_EQ(folder.read(u"deep/er/home-usage.json"_s), "{}");
}
