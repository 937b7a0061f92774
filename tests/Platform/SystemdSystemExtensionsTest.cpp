#include "Platform/Linux/SystemdSystemExtensions.h"

#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::Literals::StringLiterals;
using namespace zoradur;

namespace {

// The installer over stand-in tools: `systemctl show` prints the state file, `pkexec` notes
// its arguments and ends with the code in the code file, the filter prints its version.
class SystemdSystemExtensionsTest : public ::testing::Test
{
protected:
    SystemdSystemExtensionsTest()
    {
        script(u"systemctl"_s, "cat '" + folder.file(u"state"_s).toUtf8() + "'\n");
        script(u"pkexec"_s,
               "echo \"$@\" >> '" + folder.file(u"log"_s).toUtf8() + "'\nexit $(cat '"
                   + folder.file(u"code"_s).toUtf8() + "')\n");
        script(u"filter"_s, "echo zoradur-filter 0.9.1\n");
        setState("LoadState=loaded\nActiveState=inactive\nUnitFileState=disabled\n");
        folder.write(u"code"_s, "0");
    }

    void script(const QString &name, const QByteArray &body)
    {
        folder.write(name, "#!/bin/sh\n" + body);
        QFile(folder.file(name))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void setState(const QByteArray &state) { folder.write(u"state"_s, state); }

    // Runs a request to its end: the signals it gave, in order.
    QStringList outcome(const std::function<QUuid()> &request)
    {
        QStringList seen;
        QUuid id;
        QObject context;
        QObject::connect(&extensions, &SystemExtensions::needsUserApproval, &context,
                         [&](const QUuid &r) { seen.append(r == id ? u"approval"_s : u"?"_s); });
        QObject::connect(&extensions, &SystemExtensions::finished, &context,
                         [&](const QUuid &r) { seen.append(r == id ? u"finished"_s : u"?"_s); });
        QObject::connect(&extensions, &SystemExtensions::failed, &context,
                         [&](const QUuid &r, const FilterError &error) {
                             lastError = error;
                             seen.append(r == id ? u"failed"_s : u"?"_s);
                         });
        QObject::connect(&extensions, &SystemExtensions::foundProperties, &context,
                         [&](const QUuid &r, const QList<SystemExtensions::Properties> &found) {
                             lastProperties = found;
                             seen.append(r == id ? u"properties"_s : u"?"_s);
                         });
        id = request();
        test::spinUntil([&] {
            return seen.contains(u"finished"_s) || seen.contains(u"failed"_s)
                || seen.contains(u"properties"_s);
        });
        return seen;
    }

    QString log() const { return QString::fromUtf8(folder.read(u"log"_s)).trimmed(); }

    test::TemporaryFolder folder;
    SystemdSystemExtensions extensions{
        SystemdSystemExtensions::Tools{folder.file(u"pkexec"_s), folder.file(u"systemctl"_s),
                                       folder.file(u"filter"_s), u"zoradur.service"_s}};
    FilterError lastError;
    QList<SystemExtensions::Properties> lastProperties;
};

TEST_F(SystemdSystemExtensionsTest, InstallingEnablesAndStartsTheUnitThroughOnePrompt)
{
    EXPECT_TRUE(extensions.filterAvailable());
    EXPECT_EQ(outcome([&] { return extensions.activate(u"filter"_s); }),
              (QStringList{u"approval"_s, u"finished"_s}));
    EXPECT_EQ(log(), folder.file(u"systemctl"_s) + u" enable --now zoradur.service"_s);
}

TEST_F(SystemdSystemExtensionsTest, InstallingOverARunningCopyRestartsIt)
{
    setState("LoadState=loaded\nActiveState=active\nUnitFileState=enabled\n");
    EXPECT_EQ(outcome([&] { return extensions.activate(u"filter"_s); }),
              (QStringList{u"approval"_s, u"finished"_s}));
    EXPECT_EQ(log(), folder.file(u"systemctl"_s) + u" restart zoradur.service"_s);
}

TEST_F(SystemdSystemExtensionsTest, RemovingStopsAndDisablesTheUnit)
{
    EXPECT_EQ(outcome([&] { return extensions.deactivate(u"filter"_s); }),
              (QStringList{u"approval"_s, u"finished"_s}));
    EXPECT_EQ(log(), folder.file(u"systemctl"_s) + u" disable --now zoradur.service"_s);
}

TEST_F(SystemdSystemExtensionsTest, ADismissedPromptIsACanceledRequest)
{
    folder.write(u"code"_s, "126");
    EXPECT_EQ(outcome([&] { return extensions.activate(u"filter"_s); }),
              (QStringList{u"approval"_s, u"failed"_s}));
    EXPECT_EQ(lastError.domain, FilterError::Domain::systemExtension);
    EXPECT_EQ(lastError.code, FilterError::requestCanceled);
}

TEST_F(SystemdSystemExtensionsTest, PropertiesNameTheInstalledBuildAndWhetherItRuns)
{
    setState("LoadState=loaded\nActiveState=active\nUnitFileState=enabled\n");
    EXPECT_EQ(outcome([&] { return extensions.properties(u"filter"_s); }),
              QStringList{u"properties"_s});
    EXPECT_EQ(lastProperties,
              (QList<SystemExtensions::Properties>{{u"filter"_s, u"0.9.1"_s, true}}));

    setState("LoadState=not-found\nActiveState=inactive\nUnitFileState=\n");
    outcome([&] { return extensions.properties(u"filter"_s); });
    EXPECT_TRUE(lastProperties.isEmpty());
}

TEST(SystemdSystemExtensions, MapsHowTheToolsEnded)
{
    EXPECT_EQ(SystemdSystemExtensions::errorOf(0, u"ok"_s), std::nullopt);
    EXPECT_EQ(SystemdSystemExtensions::errorOf(127, u"Not authorized\nmore"_s),
              (FilterError{FilterError::Domain::systemExtension, FilterError::authorizationRequired,
                           u"Not authorized"_s}));
    EXPECT_EQ(SystemdSystemExtensions::errorOf(1, u"Unit zoradur.service not found.\n"_s),
              (FilterError{FilterError::Domain::other, 1, u"Unit zoradur.service not found."_s}));
}

} // namespace
