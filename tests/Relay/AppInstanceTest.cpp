#include "Ipc/IpcServer.h"
#include "Ipc/SocketFolder.h"
#include "Relay/AppInstance.h"

#include "Support/TemporaryFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(AppInstance, AppsWithOtherDataFoldersAreOtherApps)
{
    EXPECT_NE(AppInstance::socketPath(u"/home/a/.local/share/Zoradur"_s),
              AppInstance::socketPath(u"/tmp/test-home"_s));
    EXPECT_EQ(AppInstance::socketPath(u"/tmp/test-home/"_s),
              AppInstance::socketPath(u"/tmp/test-home"_s));
}

TEST(AppInstance, RunsOnlyWhileItsSocketAnswersAsThisUser)
{
    test::TemporaryFolder folder;
    const QString socket = folder.file(u"run/app.sock"_s);
    EXPECT_FALSE(AppInstance::answers(socket)) << "nothing there";

    IpcServer app(PeerRequirement::sameUser(),
                  [](const IpcFrame &, const PeerCredentials &, IpcResponder) {});
    ASSERT_TRUE(SocketFolder::prepare(folder.file(u"run"_s), SocketFolder::Access::Private).ok());
    ASSERT_TRUE(app.listen(socket, SocketFolder::Access::Private).ok());
    EXPECT_TRUE(AppInstance::answers(socket));

    // A socket in a folder others may write could be anyone's.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.file(u"run"_s)).constData(), 0777), 0);
    EXPECT_FALSE(AppInstance::answers(socket));
}

} // namespace
} // namespace zoradur
