// The verbs that reach the app's files: `history` erases through the running app when it
// answers and through the store files otherwise; `protect` changes the settings file, which the
// app reloads, and answers status, update and check from the Protection lists on disk.

#include "CommandLineProgram.h"

#include "AppRelay.h"
#include "FilterControl/HistoryAction.h"
#include "FilterControl/HistoryCommand.h"
#include "FilterControl/HistoryEraser.h"
#include "Models/Calendar.h"
#include "Models/JsonCoding.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Platform/HttpFetch.h"
#include "Protection/ProtectCommand.h"
#include "Protection/ProtectionCheckResult.h"
#include "Protection/ProtectionPreferences.h"
#include "Protection/ProtectionStatus.h"
#include "Protection/ProtectionStore.h"
#include "RelayCommandLine.h"
#include "Traffic/PreferencesFile.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString plain(const HistoryChange &change)
{
    return CommandLineProgram::tr("Removed %1 blocked attempts, %2 agent log hosts, %3 session destinations, %4 "
              "notices and %5 destinations.")
        .arg(change.blockedAttempts)
        .arg(change.agentLogHosts)
        .arg(change.sessionDestinations)
        .arg(change.notices)
        .arg(change.destinations);
}

QString yesNo(bool on)
{
    return on ? CommandLineProgram::tr("on") : CommandLineProgram::tr("off");
}

QString statusText(const ProtectionStatus &status)
{
    QStringList lines{
        CommandLineProgram::tr("Threat protection: %1").arg(yesNo(status.threats)),
        CommandLineProgram::tr("Tracker blocking: %1 (%2)").arg(yesNo(status.trackers), status.trackerList),
        CommandLineProgram::tr("Agent guard: %1").arg(yesNo(status.agentGuard)),
    };
    for (const ProtectionStatus::List &list : status.lists) {
        QString line = u"  "_s + list.name + u": "_s;
        if (list.error)
            line += *list.error;
        else if (list.updated)
            line += CommandLineProgram::tr("%1 entries, updated %2").arg(list.entries).arg(list.updated->toIso8601());
        else
            line += CommandLineProgram::tr("not downloaded yet");
        lines.append(line);
    }
    if (!status.allowedSites.isEmpty())
        lines.append(CommandLineProgram::tr("Allowed sites: %1").arg(status.allowedSites.join(u", "_s)));
    return lines.join(u'\n');
}

} // namespace

void CommandLineProgram::runHistory(const QStringList &words)
{
    const Result<HistoryCommand> command = HistoryCommand::parse(words.sliced(1));
    if (!command)
        return fail(command.message(), 2);
    const bool json = command->json;
    const auto report = [this, json](const HistoryEraser::Outcome &outcome) {
        if (const auto *failure = std::get_if<HistoryEraseFailure>(&outcome))
            return fail(failure->description());
        const HistoryChange &change = std::get<HistoryChange>(outcome);
        if (json)
            printBytes(*json::encodeBytes(change));
        else
            print(plain(change));
        finish(0);
    };
    if (!appRunning()) {
        // Nothing runs that holds these files in memory: they are erased where they lie.
        return report(HistoryEraser::erase(command->action, allHostHistoryKinds(),
                                           m_environment.dataFolder, &defaults(),
                                           m_environment.clock->now(), Calendar::current()));
    }
    AppRelay::send(
        m_environment.dataFolder, relayText(command->action),
        RelayCommandLine::verb(u"history")->timeout, this,
        [this, report](std::optional<QByteArray> answer) {
            if (!answer)
                return fail(tr("Zoradur didn’t answer."));
            const QJsonObject object = QJsonDocument::fromJson(*answer).object();
            if (object.contains(u"error"_s))
                return fail(object.value(u"error"_s).toString());
            const Result<HistoryChange> change = json::decodeBytes<HistoryChange>(*answer);
            if (!change)
                return fail(tr("Zoradur’s answer couldn’t be read."));
            report(*change);
        },
        {m_environment.appRunning, {}});
}

void CommandLineProgram::runProtect(const QStringList &words)
{
    const Result<ProtectCommand> command = ProtectCommand::parse(words);
    if (!command)
        return fail(command.message(), 2);
    if (std::holds_alternative<ProtectCommand::Status>(command->command)
        || std::holds_alternative<ProtectCommand::Update>(command->command)
        || std::holds_alternative<ProtectCommand::Check>(command->command))
        return runProtectionStore(*command);
    const Result<bool> changed = PreferencesFile::change(
        m_environment.dataFolder, *m_environment.files,
        [&command](SavedPreferences &preferences) { return command->apply(preferences); });
    if (!changed)
        return fail(changed.message());
    if (!*changed)
        print(tr("Nothing to change."));
    else if (appRunning())
        print(tr("Saved. Zoradur applies it within a few seconds."));
    else
        print(tr("Saved. Zoradur applies it when it next starts."));
    finish(0);
}

void CommandLineProgram::runProtectionStore(const ProtectCommand &command)
{
    const Result<SavedPreferences> preferences = PreferencesFile::read(m_environment.dataFolder);
    if (!preferences)
        return fail(preferences.message());
    m_protection = std::make_unique<ProtectionStore>(
        ProtectionUpdater(ProtectionUpdater::defaultDirectory(Paths(m_environment.dataFolder)),
                          std::make_shared<NetworkHttpFetch>()),
        defaults(), *m_environment.clock);
    const auto printStatus = [this, preferences](bool json) {
        const ProtectionStatus status =
            ProtectionStatus::make(*preferences, std::nullopt, m_protection->state().lists);
        if (json)
            printBytes(*json::encodeBytes(status, {DateCoding::iso8601}));
        else
            print(statusText(status));
        finish(0);
    };
    if (const auto *status = std::get_if<ProtectCommand::Status>(&command.command))
        return printStatus(status->json);
    if (const auto *check = std::get_if<ProtectCommand::Check>(&command.command)) {
        const std::shared_ptr<const ProtectionIndex> index = m_protection->index();
        const std::optional<ProtectionCheckResult> result = ProtectionCheckResult::check(
            check->host, index.get(), ProtectionPreferences::settings(*preferences, std::nullopt));
        if (!result)
            return fail(tr("'%1' isn’t a host name, an IP address or a URL.").arg(check->host), 2);
        if (check->json)
            printBytes(*json::encodeBytes(*result, {DateCoding::iso8601}));
        else
            print(result->note);
        return finish(0);
    }
    const bool json = std::get<ProtectCommand::Update>(command.command).json;
    connect(m_protection.get(), &ProtectionStore::cycleFinished, this,
            [printStatus, json] { printStatus(json); });
    if (!m_protection->update(ProtectionPreferences::lists(*preferences), {}, true))
        fail(tr("No Protection list is switched on, so there is nothing to download."));
}

} // namespace zoradur
