#include "Relay/AppRelay.h"
#include "Relay/RelayCommandLine.h"
#include "Relay/RelayFiles.h"
#include "Relay/RelayListener.h"

#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur {
namespace {

using test::ManualClock;

mode_t modeOf(const QString &path)
{
    struct stat status
    { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                       : 0;
}

TEST(AppRelay, RelaysExactlyTheTwentyOneVerbs)
{
    for (const QString &text : {u"history"_s, u"history|clear|hour"_s, u"connection-log"_s,
                                u"local-reach|quick"_s, u"decide|allow|x|once"_s})
        EXPECT_TRUE(AppRelay::relays(text)) << text.toStdString();
    for (const QString &text : {u"histories"_s, u"History"_s, QString(), u"|history"_s,
                                u" history"_s, u"awake"_s})
        EXPECT_FALSE(AppRelay::relays(text)) << text.toStdString();

    // The command line waits for every relayed verb, and only for those.
    QStringList waited;
    for (const RelayCommandLine::Verb &verb : RelayCommandLine::verbs())
        waited.append(verb.name.toString());
    QStringList relayed = AppRelay::relayVerbs();
    waited.sort();
    relayed.sort();
    EXPECT_EQ(waited, relayed);
    EXPECT_EQ(relayed.size(), 21);
    EXPECT_EQ(RelayCommandLine::requestText({u"decide"_s, u"block"_s, u"com.example"_s,
                                             u"hour,domain"_s}),
              u"decide|block|com.example|hour,domain"_s);
}

TEST(AppRelay, NamesItsFilesByTheUpperCaseID)
{
    const QUuid id = QUuid::fromString(u"6f1c2a3b-0000-4000-8000-00000000abcd"_s);
    EXPECT_EQ(AppRelay::requestFileName(id), u"req-6F1C2A3B-0000-4000-8000-00000000ABCD.txt"_s);
    EXPECT_EQ(AppRelay::answerFileName(id), u"6F1C2A3B-0000-4000-8000-00000000ABCD.json"_s);
    EXPECT_EQ(AppRelay::requestID(u"req-6F1C2A3B-0000-4000-8000-00000000ABCD.txt"_s), id);
    for (const QString &name :
         {u"req-6f1c2a3b-0000-4000-8000-00000000abcd.txt"_s, u"6F1C2A3B-0000-4000-8000-00000000ABCD.json"_s,
          u"req-6F1C2A3B-0000-4000-8000-00000000ABCD.txt.tmp"_s, u"req-{6F1C2A3B}.txt"_s,
          u"req-.txt"_s})
        EXPECT_EQ(AppRelay::requestID(name), std::nullopt) << name.toStdString();
}

// Both ends of the relay in one process: the tool's sender and the app's listener over one
// data folder, with the handler scripted by each test.
class RelayTransport : public testing::Test
{
protected:
    QString relayFolder() const { return AppRelay::folder(folder.path()); }

    void listen()
    {
        listener = std::make_unique<RelayListener>(
            relayFolder(),
            [this](const QString &text, RelayListener::Reply reply) {
                received.append(text);
                // What the folder holds while the handler runs.
                during = QDir(relayFolder()).entryList(QDir::Files);
                if (answer)
                    reply(answer(text));
            },
            clock);
        ASSERT_TRUE(listener->listen().ok());
    }

    std::optional<QByteArray> send(const QString &text, std::chrono::milliseconds timeout = 5s,
                                   bool running = true)
    {
        bool answered = false;
        std::optional<QByteArray> result;
        AppRelay::send(
            folder.path(), text, timeout, &context,
            [&](std::optional<QByteArray> bytes) {
                result = std::move(bytes);
                answered = true;
            },
            {[running] { return running; }, {}});
        EXPECT_TRUE(test::spinUntil([&] { return answered; }, timeout + 5s));
        return result;
    }

    ManualClock clock;
    test::TemporaryFolder folder;
    QObject context;
    std::unique_ptr<RelayListener> listener;
    std::function<std::optional<QByteArray>(const QString &)> answer;
    QStringList received;
    QStringList during;
};

TEST_F(RelayTransport, CarriesARequestAndItsAnswerThenLeavesNothing)
{
    answer = [](const QString &text) { return u"{\"echo\":\"%1\"}"_s.arg(text).toUtf8(); };
    listen();
    EXPECT_EQ(modeOf(relayFolder()), 0700u);

    EXPECT_EQ(send(u"connection"_s), QByteArray(R"({"echo":"connection"})"));
    EXPECT_EQ(received, QStringList{u"connection"_s});
    // The app removed the request before its handler ran.
    EXPECT_TRUE(during.isEmpty()) << during.join(u' ').toStdString();
    EXPECT_TRUE(QDir(relayFolder()).entryList(QDir::Files).isEmpty());

    // Invalid UTF-8 arrives with replacement characters and is still answered.
    EXPECT_TRUE(send(QString::fromUtf8("history|forget|0|caf\xc3\xa9.example")).has_value());
    EXPECT_EQ(received.last(), u"history|forget|0|café.example"_s);
}

TEST_F(RelayTransport, FilesArePrivateToTheUser)
{
    QString requestPath;
    mode_t requestMode = 0;
    answer = [&](const QString &) {
        return QByteArray("{}");
    };
    listen();
    // Seen from the listener's side: the request is read and removed at once, so its mode is
    // checked on a request written without a listener.
    listener.reset();
    bool answered = false;
    AppRelay::send(
        folder.path(), u"approvals"_s, 200ms, &context,
        [&](std::optional<QByteArray>) { answered = true; }, {[] { return true; }, {}});
    const QStringList pending = QDir(relayFolder()).entryList(QDir::Files);
    ASSERT_EQ(pending.size(), 1);
    requestPath = relayFolder() + u'/' + pending.first();
    requestMode = modeOf(requestPath);
    EXPECT_EQ(requestMode, 0600u);
    EXPECT_TRUE(AppRelay::requestID(pending.first()).has_value());
    ASSERT_TRUE(test::spinUntil([&] { return answered; }));
    EXPECT_FALSE(QFileInfo::exists(requestPath)) << "the tool removes its request at its time-out";

    // The app's answer file is private too.
    listen();
    QString answerMode;
    QObject::connect(listener.get(), &RelayListener::answered, &context, [&](const QString &path) {
        answerMode = QString::number(modeOf(path), 8);
    });
    EXPECT_TRUE(send(u"approvals"_s).has_value());
    EXPECT_EQ(answerMode, u"600"_s);
}

TEST_F(RelayTransport, NoAnswerMeansTheToolGivesUpAndCleansUp)
{
    listen();
    EXPECT_EQ(send(u"connection"_s, 150ms), std::nullopt);
    EXPECT_EQ(received, QStringList{u"connection"_s});
    EXPECT_TRUE(QDir(relayFolder()).entryList(QDir::Files).isEmpty());

    // A time-out of zero writes the request, finds the time up and takes it back.
    listener.reset();
    EXPECT_EQ(send(u"connection"_s, 0ms), std::nullopt);
    EXPECT_TRUE(QDir(relayFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(RelayTransport, NothingIsWrittenForAnotherVerbOrWithoutTheApp)
{
    EXPECT_EQ(send(u"connection"_s, 1s, false), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(relayFolder())) << "the folder is not even made";
    EXPECT_EQ(send(u"awake"_s), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(relayFolder()));
}

TEST_F(RelayTransport, ReadsRequestsUpToTheLimitAndLeavesLargerOnesAlone)
{
    answer = [](const QString &) { return QByteArray("{}"); };
    listen();
    const QString limit = u"req-00000000-0000-4000-8000-000000000001.txt"_s;
    const QString larger = u"req-00000000-0000-4000-8000-000000000002.txt"_s;
    const QByteArray exact = "history|forget|0|" + QByteArray(AppRelay::requestLimit - 17, 'a');
    ASSERT_EQ(exact.size(), AppRelay::requestLimit);
    folder.write(u"relay/"_s + limit, exact);
    folder.write(u"relay/"_s + larger, exact + 'a');
    listener->scan();
    EXPECT_EQ(received.size(), 1);
    EXPECT_FALSE(folder.exists(u"relay/"_s + limit));
    EXPECT_TRUE(folder.exists(u"relay/"_s + larger)) << "too large: left in place, unread";
    EXPECT_TRUE(folder.exists(u"relay/00000000-0000-4000-8000-000000000001.json"_s));

    // A request whose verb is not relayed is taken away unanswered.
    folder.write(u"relay/req-00000000-0000-4000-8000-000000000003.txt"_s, "awake|--for|1h");
    listener->scan();
    EXPECT_EQ(received.size(), 1);
    EXPECT_FALSE(folder.exists(u"relay/req-00000000-0000-4000-8000-000000000003.txt"_s));
    EXPECT_FALSE(folder.exists(u"relay/00000000-0000-4000-8000-000000000003.json"_s));
}

TEST_F(RelayTransport, StartsEmptyAndSweepsWhatIsOlderThanAMinute)
{
    QDir().mkpath(relayFolder());
    folder.write(u"relay/left-over.json"_s, "{}");
    folder.write(u"relay/.hidden"_s, "x");
    QDir().mkpath(folder.file(u"relay/kept-folder"_s));
    listen();
    EXPECT_EQ(QDir(relayFolder()).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "every file goes when listening starts";
    EXPECT_TRUE(QFileInfo(folder.file(u"relay/kept-folder"_s)).isDir())
        << "only files are removed";

    const auto aged = [&](const QString &name, double seconds) {
        folder.write(u"relay/"_s + name, "{}");
        QFile file(folder.file(u"relay/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(clock.now().addingSeconds(-seconds).toDateTime(),
                                     QFileDevice::FileModificationTime));
    };
    aged(u"old.json"_s, 61);
    aged(u"recent.json"_s, 59);
    answer = [](const QString &) { return QByteArray("{}"); };
    EXPECT_TRUE(send(u"approvals"_s).has_value());
    EXPECT_FALSE(folder.exists(u"relay/old.json"_s));
    EXPECT_TRUE(folder.exists(u"relay/recent.json"_s));
}

TEST_F(RelayTransport, RefusesAFolderOthersCouldWrite)
{
    QDir().mkpath(relayFolder());
    ASSERT_EQ(::chmod(QFile::encodeName(relayFolder()).constData(), 0770), 0);
    RelayListener refused(relayFolder(), {}, clock);
    EXPECT_FALSE(refused.listen().ok());
    EXPECT_EQ(send(u"connection"_s), std::nullopt) << "the tool does not write into it either";
    EXPECT_TRUE(QDir(relayFolder()).entryList(QDir::Files).isEmpty());

    // A link in the folder's place is no folder of the user's.
    QDir(relayFolder()).removeRecursively();
    QDir().mkpath(folder.file(u"elsewhere"_s));
    ASSERT_TRUE(QFile::link(folder.file(u"elsewhere"_s), relayFolder()));
    RelayListener linked(relayFolder(), {}, clock);
    EXPECT_FALSE(linked.listen().ok());
}

TEST_F(RelayTransport, ReadsOnlyRegularFilesOfTheUserAndNeverThroughALink)
{
    answer = [](const QString &) { return QByteArray("{}"); };
    listen();
    // A link named like a request: its target is neither read nor removed.
    folder.write(u"secret"_s, "connection");
    const QString linkName = u"req-00000000-0000-4000-8000-00000000000A.txt"_s;
    ASSERT_TRUE(QFile::link(folder.file(u"secret"_s), folder.file(u"relay/"_s + linkName)));
    // A FIFO would block a plain read forever.
    const QString fifoName = u"req-00000000-0000-4000-8000-00000000000B.txt"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file(u"relay/"_s + fifoName)).constData(), 0600),
              0);
    listener->scan();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(folder.exists(u"secret"_s));
    EXPECT_EQ(RelayFiles::read(folder.file(u"relay/"_s + linkName)).status,
              RelayFiles::Read::Status::refused);

    // Another user's file is not read: only root can make one here.
    if (::geteuid() == 0) {
        const QString foreign = u"req-00000000-0000-4000-8000-00000000000C.txt"_s;
        folder.write(u"relay/"_s + foreign, "connection");
        ASSERT_EQ(::chown(QFile::encodeName(folder.file(u"relay/"_s + foreign)).constData(),
                          65534, 65534),
                  0);
        listener->scan();
        EXPECT_TRUE(received.isEmpty());
        EXPECT_TRUE(folder.exists(u"relay/"_s + foreign));
    }
}

} // namespace
} // namespace zoradur
