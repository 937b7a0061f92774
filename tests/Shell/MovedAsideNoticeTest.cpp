#include "Shell/MovedAsideNotice.h"

#include "FakeNotifier.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(MovedAsideNotice, AFileMovedOnAWorkerIsToldOnTheNoticesThread)
{
    test::TemporaryFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Protection"_s));
    folder.write(u"Protection/lists.json"_s, "{");
    test::FakeNotifier notifier;
    MovedAsideNotice notice(folder.path(), notifier);

    std::thread worker([&] {
        (void)LocalFiles::moveAside(folder.file(u"Protection/lists.json"_s), u"cut short"_s);
    });
    worker.join();
    // Posted by this thread's event loop, never from the worker.
    EXPECT_TRUE(notifier.posted.isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return !notifier.posted.isEmpty(); }));
    EXPECT_EQ(notifier.posted.at(0).body,
              u"Zoradur’s record of Protection list downloads could not be read and was reset. "
              "The old file was kept as "_s
                  + folder.file(u"Protection/lists.json.corrupt"_s) + u"."_s);
}

TEST(MovedAsideNotice, NamesAFileItHasNoWordsForPlainly)
{
    const MovedAsideFile file{u"/data/later.json"_s, u"/data/later.json.corrupt"_s, u"bad"_s};
    EXPECT_EQ(MovedAsideNotice::notice(u"/data"_s, file).body,
              u"One of Zoradur’s files could not be read and was reset. The old file was kept "
              "as /data/later.json.corrupt."_s);
}

} // namespace
} // namespace zoradur
