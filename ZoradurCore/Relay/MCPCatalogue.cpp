#include "MCPCatalogue.h"

#include "Approvals/AgentPrompt.h"
#include "Approvals/ApprovalGroup.h"
#include "Explainer/Explainer.h"
#include "FilterControl/FilterEventJournal.h"
#include "Models/JsonCoding.h"
#include "Models/LocalFiles.h"
#include "Platform/Clock.h"
#include "Platform/Linux/UnavailableAppBundles.h"
#include "Profiles/ListedRule.h"
#include "RelayCommandLine.h"
#include "Traffic/PreferencesFile.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::MCPCatalogue {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MCPCatalogue", text);
}

const char *const notRunning =
    QT_TRANSLATE_NOOP("MCPCatalogue", "Zoradur isn’t running. Ask the person to open it, then "
                                      "try again.");
const char *const noAnswer = QT_TRANSLATE_NOOP("MCPCatalogue", "Zoradur didn’t answer in time.");

constexpr qsizetype defaultEventLimit = 50;
constexpr qsizetype largestEventLimit = 1000;

QJsonObject schema(const QJsonObject &properties, const QStringList &required = {})
{
    QJsonObject object{{u"type"_s, u"object"_s}, {u"properties"_s, properties},
                       {u"additionalProperties"_s, false}};
    if (!required.isEmpty())
        object.insert(u"required"_s, QJsonArray::fromStringList(required));
    return object;
}

QJsonObject text(const QString &description)
{
    return {{u"type"_s, u"string"_s}, {u"description"_s, description}};
}

QJsonObject choice(const QStringList &values, const QString &description)
{
    return {{u"type"_s, u"string"_s},
            {u"enum"_s, QJsonArray::fromStringList(values)},
            {u"description"_s, description}};
}

MCPToolOutput jsonOutput(const QJsonObject &object)
{
    return MCPToolOutput::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A text argument; none when absent. A value of another type is an error for the agent.
Result<std::optional<QString>> textArgument(const QJsonObject &arguments, const QString &name)
{
    const QJsonValue value = arguments.value(name);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return MCPToolError{name + u" must be a string."_s};
    return std::optional<QString>(value.toString());
}

// Texts that travel inside a relayed request may not hold its separator.
bool fitsRelay(const QString &value)
{
    return !value.contains(u'|');
}

QString profileTitle(const SavedPreferences &preferences)
{
    return preferences.profileTitle(preferences.profile.rawValue);
}

// Calls `done` on a later turn of the event loop: the tool's work does not run inside the
// receive that started it, and progress sent before it reaches the agent first.
void later(QObject *context, std::function<void()> work)
{
    QTimer::singleShot(0, context, std::move(work));
}

// A tool that asks the running app through the relay and gives its answer, shaped by `shape`.
void relayed(const Environment &environment, const MCPCallContext &context, const QString &request,
             const QString &progress,
             std::function<Result<MCPToolOutput>(const QByteArray &answer)> shape,
             MCPTool::Completion done)
{
    if (environment.appRunning && !environment.appRunning())
        return done(MCPToolError{tr(notRunning)});
    context.report(progress);
    const auto timeout = RelayCommandLine::verb(AppRelay::verbOf(request))->timeout;
    environment.relay(request, timeout, [context] { return context.isCancelled(); },
                      [shape = std::move(shape), done](std::optional<QByteArray> answer) {
                          if (!answer)
                              return done(MCPToolError{tr(noAnswer)});
                          done(shape(*answer));
                      });
}

// Writes a change to the settings. A save refused because this version cannot read the file
// is counted; the server then answers with its refusal instead of `saved`.
void saveSettings(const Environment &environment,
                  const std::function<bool(SavedPreferences &)> &edit, const QString &saved,
                  MCPTool::Completion done)
{
    const qint64 refusedBefore = environment.files->refused();
    const Result<bool> changed =
        PreferencesFile::change(environment.dataFolder, *environment.files, edit);
    if (!changed && environment.files->refused() == refusedBefore)
        return done(changed.error());
    done(MCPToolOutput::text(saved));
}

MCPTool guideTool()
{
    MCPTool tool;
    tool.name = u"get_approval_guide"_s;
    tool.title = u"Approval guide"_s;
    tool.description = u"How to help the person decide which apps may use the network. Call it "
                       "first."_s;
    tool.inputSchema = schema({});
    tool.annotations = {true, false, true, false};
    tool.handler = [](const QJsonObject &, const MCPCallContext &, MCPTool::Completion done) {
        done(MCPToolOutput::text(ApprovalGuide::text()));
    };
    return tool;
}

QJsonObject groupObject(const ApprovalGroup &group)
{
    static const QStringList sections{u"keep-allowed"_s, u"safe"_s, u"your-call"_s,
                                      u"unknown"_s};
    QStringList apps;
    QJsonArray approvals;
    for (const PendingApproval &member : group.members) {
        if (!apps.contains(member.app))
            apps.append(member.app);
        QStringList destinations;
        for (const PendingApproval::Destination &destination : member.destinations)
            destinations.append(destination.label());
        QJsonObject approval{{u"app"_s, member.app},
                             {u"process"_s, member.process},
                             {u"requests"_s, member.requests},
                             {u"destinations"_s, QJsonArray::fromStringList(destinations)}};
        if (member.site)
            approval.insert(u"site"_s, *member.site);
        if (member.approvalID)
            approval.insert(u"approvalID"_s,
                            member.approvalID->toString(QUuid::WithoutBraces).toUpper());
        if (member.path)
            approval.insert(u"path"_s, *member.path);
        if (member.signer)
            approval.insert(u"signer"_s, *member.signer);
        approvals.append(approval);
    }
    QJsonObject object{{u"id"_s, group.id},
                       {u"title"_s, group.title},
                       {u"section"_s, sections.value(int(group.section()))},
                       {u"apps"_s, QJsonArray::fromStringList(apps)},
                       {u"requests"_s, group.requests()},
                       {u"apple"_s, group.apple},
                       {u"approvals"_s, approvals}};
    if (group.summary)
        object.insert(u"summary"_s, *group.summary);
    if (group.breaks)
        object.insert(u"breaks"_s, *group.breaks);
    return object;
}

MCPTool listApprovalsTool(const Environment &environment)
{
    MCPTool tool;
    tool.name = u"list_approvals"_s;
    tool.title = u"Waiting approvals"_s;
    tool.description =
        u"The apps and sites waiting for the person's answer, in groups to answer together. "
        "Each group has a section (keep-allowed, safe, your-call, unknown) and the app ids "
        "to pass to decide_approval."_s;
    tool.inputSchema = schema({});
    tool.annotations = {true, false, true, false};
    tool.handler = [environment](const QJsonObject &, const MCPCallContext &context,
                                 MCPTool::Completion done) {
        relayed(environment, context, u"approvals"_s, tr("Asking Zoradur for the waiting "
                                                         "approvals…"),
                [](const QByteArray &answer) -> Result<MCPToolOutput> {
                    const Result<QList<PendingApproval>> pending =
                        json::decodeBytes<QList<PendingApproval>>(answer,
                                                                  {DateCoding::iso8601});
                    if (!pending)
                        return MCPToolError{tr(noAnswer)};
                    const Explainer explainer(std::nullopt, {});
                    const UnavailableAppBundles bundles;
                    const QList<ApprovalGroup> groups = ApprovalGroup::make(
                        *pending, explainer, bundles, [](const QString &key) {
                            return key.startsWith(u"process:"_s) ? key.mid(8) : key;
                        });
                    QJsonArray listed;
                    for (const ApprovalGroup &group : groups)
                        listed.append(groupObject(group));
                    return jsonOutput({{u"groups"_s, listed}, {u"count"_s, pending->size()}});
                },
                std::move(done));
    };
    return tool;
}

MCPTool blockedTool(const Environment &environment, QObject *owner)
{
    MCPTool tool;
    tool.name = u"list_blocked_connections"_s;
    tool.title = u"Blocked connections"_s;
    tool.description = u"What Zoradur blocked recently and when, newest first: the app, the "
                       "destination, why, and the rule or list that decided."_s;
    tool.inputSchema = schema({
        {u"app"_s, text(u"Only connections of apps whose id contains this text."_s)},
        {u"limit"_s, QJsonObject{{u"type"_s, u"integer"_s},
                                 {u"minimum"_s, 1},
                                 {u"maximum"_s, largestEventLimit},
                                 {u"description"_s, u"At most this many (50 when not given)."_s}}},
    });
    tool.annotations = {true, false, true, false};
    tool.handler = [environment, owner = QPointer<QObject>(owner)](
                       const QJsonObject &arguments, const MCPCallContext &context,
                       MCPTool::Completion done) {
        const Result<std::optional<QString>> app = textArgument(arguments, u"app"_s);
        if (!app)
            return done(app.error());
        const QJsonValue limitValue = arguments.value(u"limit"_s);
        if (!limitValue.isUndefined() && !limitValue.isDouble())
            return done(MCPToolError{u"limit must be a whole number."_s});
        const qsizetype limit = std::clamp<qsizetype>(
            limitValue.isUndefined() ? defaultEventLimit : qsizetype(limitValue.toInteger()), 1,
            largestEventLimit);
        context.report(tr("Reading what Zoradur blocked…"));
        later(owner, [environment, filter = *app, limit, done] {
            const FilterEventJournal journal(
                environment.dataFolder + u'/' + FilterEventJournal::fileName.toString(), false,
                *environment.clock);
            if (journal.error())
                return done(MCPToolError{*journal.error()});
            QList<FilterEvent> events = journal.events();
            FilterEventJournal::sortNewestFirst(events);
            QJsonArray listed;
            qsizetype matched = 0;
            for (FilterEvent event : std::as_const(events)) {
                if (filter && !event.app.contains(*filter, Qt::CaseInsensitive))
                    continue;
                if (++matched > limit)
                    continue;
                // The decision trace is for the filter's own replay; explain_connection
                // explains in words.
                event.trace.reset();
                if (const Result<QJsonValue> encoded =
                        json::encode(event, {DateCoding::iso8601}))
                    listed.append(*encoded);
            }
            done(jsonOutput({{u"events"_s, listed}, {u"matched"_s, matched}}));
        });
    };
    return tool;
}

QJsonObject ruleObject(const ListedRule &rule)
{
    QJsonObject object{{u"kind"_s, rawValue(rule.kind())}, {u"allowed"_s, rule.allowed}};
    const auto add = [&object](const QString &key, const std::optional<QString> &value) {
        if (value)
            object.insert(key, *value);
    };
    add(u"app"_s, rule.app);
    add(u"host"_s, rule.host);
    add(u"port"_s, rule.port);
    add(u"direction"_s, rule.direction);
    add(u"profile"_s, rule.profile);
    add(u"transport"_s, rule.transport);
    if (rule.expires)
        object.insert(u"expires"_s, rule.expires->toIso8601());
    if (rule.untilQuit)
        object.insert(u"untilQuit"_s, true);
    return object;
}

MCPTool listRulesTool(const Environment &environment)
{
    MCPTool tool;
    tool.name = u"list_rules"_s;
    tool.title = u"Rules"_s;
    tool.description = u"The active profile, how it treats new apps, its goal, and every rule: "
                       "apps and destinations allowed or blocked, with their profile and "
                       "expiry."_s;
    tool.inputSchema = schema({});
    tool.annotations = {true, false, true, false};
    tool.handler = [environment](const QJsonObject &, const MCPCallContext &,
                                 MCPTool::Completion done) {
        const Result<SavedPreferences> preferences =
            PreferencesFile::read(environment.dataFolder);
        if (!preferences)
            return done(preferences.error());
        const QString profile = preferences->profile.rawValue;
        QJsonArray rules;
        for (const ListedRule &rule : preferences->listedRules(environment.clock->now()))
            rules.append(ruleObject(rule));
        QJsonObject answer{{u"profile"_s, profile},
                           {u"profileTitle"_s, profileTitle(*preferences)},
                           {u"newAppMode"_s, rawValue(preferences->newAppMode(profile))},
                           {u"allowApple"_s, preferences->allowsApple(profile)},
                           {u"rules"_s, rules}};
        if (const std::optional<QString> goal = preferences->goal(profile))
            answer.insert(u"goal"_s, *goal);
        done(jsonOutput(answer));
    };
    return tool;
}

MCPTool decideTool(const Environment &environment)
{
    MCPTool tool;
    tool.name = u"decide_approval"_s;
    tool.title = u"Decide an approval"_s;
    tool.description =
        u"Answers one waiting approval. A block applies at once. An allow is never granted "
        "here: Zoradur shows the request to the person, who confirms it in its window."_s;
    tool.inputSchema = schema(
        {
            {u"approval"_s, text(u"The approval's approvalID, or the app id from "
                                 "list_approvals."_s)},
            {u"decision"_s, choice({u"allow"_s, u"block"_s}, u"allow or block."_s)},
            {u"duration"_s, text(u"once, until-quit, hour or forever (the default), or a "
                                 "number of minutes from 1 to 1440."_s)},
            {u"scope"_s, choice({u"host"_s, u"domain"_s, u"anywhere"_s},
                                u"For a question about a site: how far a block reaches "
                                "(domain when not given)."_s)},
        },
        {u"approval"_s, u"decision"_s});
    tool.annotations = {false, false, false, false};
    tool.handler = [environment](const QJsonObject &arguments, const MCPCallContext &context,
                                 MCPTool::Completion done) {
        static const QRegularExpression durations(
            u"^(once|until-quit|untilquit|quit|hour|1h|forever|always|[0-9]{1,9})$"_s,
            QRegularExpression::CaseInsensitiveOption);
        const Result<std::optional<QString>> approval = textArgument(arguments, u"approval"_s);
        const Result<std::optional<QString>> decision = textArgument(arguments, u"decision"_s);
        const Result<std::optional<QString>> duration = textArgument(arguments, u"duration"_s);
        const Result<std::optional<QString>> scope = textArgument(arguments, u"scope"_s);
        for (const auto *argument : {&approval, &decision, &duration, &scope}) {
            if (!*argument)
                return done(argument->error());
        }
        if (!*approval || (*approval)->isEmpty() || !fitsRelay(**approval))
            return done(MCPToolError{u"approval must name one approval: its approvalID or its "
                                     "app id."_s});
        if (*decision != u"allow"_s && *decision != u"block"_s)
            return done(MCPToolError{u"decision must be allow or block."_s});
        const QString word = duration->value_or(u"forever"_s);
        if (!durations.match(word).hasMatch())
            return done(MCPToolError{u"duration must be once, until-quit, hour, forever or a "
                                     "number of minutes."_s});
        if (*scope && *scope != u"host"_s && *scope != u"domain"_s && *scope != u"anywhere"_s)
            return done(MCPToolError{u"scope must be host, domain or anywhere."_s});
        QString options = word;
        if (*scope)
            options += u',' + **scope;
        const QString request = u"decide|"_s + **decision + u'|' + **approval + u'|' + options;
        const QString key = **approval;
        relayed(environment, context, request, tr("Handing the answer to Zoradur…"),
                [key](const QByteArray &answer) -> Result<MCPToolOutput> {
                    QJsonObject object = QJsonDocument::fromJson(answer).object();
                    if (object.value(u"confirming"_s).toBool()) {
                        object.insert(u"message"_s,
                                      tr("Nothing was allowed yet: Zoradur shows the request "
                                         "to the person, who confirms it in its window."));
                        return jsonOutput(object);
                    }
                    if (!object.value(u"decided"_s).toBool())
                        return MCPToolError{tr("No waiting approval matches “%1”. Call "
                                               "list_approvals for the current ones.")
                                                .arg(key)};
                    return jsonOutput(object);
                },
                std::move(done));
    };
    return tool;
}

MCPTool explainTool(const Environment &environment)
{
    MCPTool tool;
    tool.name = u"explain_connection"_s;
    tool.title = u"Explain a connection"_s;
    tool.description =
        u"Why Zoradur would allow, block or hold a connection of an app to a host: the "
        "deciding rule and every other rule it met. Give the app id, the host, or both."_s;
    tool.inputSchema = schema({
        {u"app"_s, text(u"The app id, such as process:curl."_s)},
        {u"host"_s, text(u"The host name or address."_s)},
        {u"port"_s, text(u"The port, such as 443."_s)},
        {u"direction"_s, choice({u"outgoing"_s, u"incoming"_s}, u"outgoing when not given."_s)},
    });
    tool.annotations = {true, false, true, false};
    tool.handler = [environment](const QJsonObject &arguments, const MCPCallContext &context,
                                 MCPTool::Completion done) {
        QStringList pieces{u"verdict"_s};
        for (const QString &name : {u"app"_s, u"host"_s, u"port"_s, u"direction"_s}) {
            const Result<std::optional<QString>> value = textArgument(arguments, name);
            if (!value)
                return done(value.error());
            if (*value && !fitsRelay(**value))
                return done(MCPToolError{name + u" can’t contain “|”."_s});
            pieces.append(value->value_or(QString()));
        }
        if (pieces.at(1).isEmpty() && pieces.at(2).isEmpty())
            return done(MCPToolError{u"Give the app id, the host, or both."_s});
        relayed(environment, context, pieces.join(u'|'),
                tr("Asking Zoradur how its rules decide…"),
                [](const QByteArray &answer) -> Result<MCPToolOutput> {
                    return MCPToolOutput::json(answer);
                },
                std::move(done));
    };
    return tool;
}

MCPTool goalTool(const Environment &environment)
{
    MCPTool tool;
    tool.name = u"set_profile_goal"_s;
    tool.title = u"Set the profile's goal"_s;
    tool.description = u"Saves what the person wants of the active profile, in their words (what "
                       "must keep working, whether data is expensive). An empty goal clears it."_s;
    tool.inputSchema = schema({{u"goal"_s, text(u"The goal, in the person's words."_s)}},
                              {u"goal"_s});
    tool.annotations = {false, true, true, false};
    tool.handler = [environment](const QJsonObject &arguments, const MCPCallContext &,
                                 MCPTool::Completion done) {
        const Result<std::optional<QString>> goal = textArgument(arguments, u"goal"_s);
        if (!goal || !*goal)
            return done(MCPToolError{u"goal must be a string."_s});
        saveSettings(
            environment,
            [&goal](SavedPreferences &preferences) {
                preferences.setGoal(preferences.profile.rawValue, **goal);
                return true;
            },
            tr("Saved the goal of the profile."), std::move(done));
    };
    return tool;
}

MCPTool newAppModeTool(const Environment &environment)
{
    MCPTool tool;
    tool.name = u"set_new_app_mode"_s;
    tool.title = u"New apps in the profile"_s;
    tool.description =
        u"How the active profile treats apps it has not seen: ask or block. Letting new apps "
        "or the system's own software through (allow, alert, allow_apple on) is the person's "
        "choice in Zoradur, never this tool's."_s;
    tool.inputSchema = schema({
        {u"mode"_s, choice({u"ask"_s, u"block"_s, u"allow"_s, u"alert"_s},
                           u"ask or block; allow and alert are the person's to choose."_s)},
        {u"allow_apple"_s, QJsonObject{{u"type"_s, u"boolean"_s},
                                       {u"description"_s,
                                        u"false stops letting the system's own software through "
                                        "on its own; true is the person's to choose."_s}}},
    });
    tool.annotations = {false, false, true, false};
    tool.handler = [environment](const QJsonObject &arguments, const MCPCallContext &,
                                 MCPTool::Completion done) {
        const Result<std::optional<QString>> mode = textArgument(arguments, u"mode"_s);
        if (!mode)
            return done(mode.error());
        const QJsonValue apple = arguments.value(u"allow_apple"_s);
        if (!apple.isUndefined() && !apple.isBool())
            return done(MCPToolError{u"allow_apple must be true or false."_s});
        if (!*mode && apple.isUndefined())
            return done(MCPToolError{u"Give mode, allow_apple, or both."_s});
        std::optional<NewAppPolicy::Mode> chosen;
        if (*mode) {
            chosen = fromRawValue<NewAppPolicy::Mode>(**mode);
            if (!chosen)
                return done(MCPToolError{u"mode must be ask or block."_s});
        }
        // Letting anything through is the person's decision, made in Zoradur.
        if (chosen == NewAppPolicy::Mode::allow || chosen == NewAppPolicy::Mode::alert)
            return done(MCPToolError{tr("Only the person can let new apps connect without "
                                        "asking. Ask them to choose it in Zoradur’s profile "
                                        "settings.")});
        if (apple.toBool())
            return done(MCPToolError{tr("Only the person can let the system’s own software "
                                        "through. Ask them to turn it on in Zoradur’s profile "
                                        "settings.")});
        saveSettings(
            environment,
            [chosen, apple](SavedPreferences &preferences) {
                const QString profile = preferences.profile.rawValue;
                if (chosen)
                    preferences.setNewAppMode(profile, *chosen);
                if (apple.isBool())
                    preferences.setAllowsApple(profile, false);
                return true;
            },
            tr("Saved how the profile treats new apps."), std::move(done));
    };
    return tool;
}

MCPTool appRuleTool(const Environment &environment)
{
    MCPTool tool;
    tool.name = u"set_app_rule"_s;
    tool.title = u"Block an app"_s;
    tool.description =
        u"Blocks an app in a profile (the active one when none is named), at once. Allowing an "
        "app is the person's choice in Zoradur; for a waiting app use decide_approval, which "
        "asks them."_s;
    tool.inputSchema = schema(
        {
            {u"app"_s, text(u"The app id, such as process:curl."_s)},
            {u"allowed"_s, QJsonObject{{u"type"_s, u"boolean"_s},
                                       {u"description"_s, u"false blocks the app."_s}}},
            {u"profile"_s, text(u"The profile's id; the active profile when not given."_s)},
        },
        {u"app"_s, u"allowed"_s});
    tool.annotations = {false, true, true, false};
    tool.handler = [environment](const QJsonObject &arguments, const MCPCallContext &,
                                 MCPTool::Completion done) {
        const Result<std::optional<QString>> app = textArgument(arguments, u"app"_s);
        const Result<std::optional<QString>> profile = textArgument(arguments, u"profile"_s);
        if (!app || !profile)
            return done(!app ? app.error() : profile.error());
        if (!*app || (*app)->trimmed().isEmpty())
            return done(MCPToolError{u"app must name an app id."_s});
        const QJsonValue allowed = arguments.value(u"allowed"_s);
        if (!allowed.isBool())
            return done(MCPToolError{u"allowed must be true or false."_s});
        if (allowed.toBool())
            return done(MCPToolError{tr("Only the person can allow an app. Ask them to allow it "
                                        "in Zoradur; if it is waiting, decide_approval shows "
                                        "them the request.")});
        std::optional<QString> unknownProfile;
        saveSettings(
            environment,
            [&](SavedPreferences &preferences) {
                const QString id = profile->value_or(preferences.profile.rawValue);
                if (!preferences.existingProfile(id)) {
                    unknownProfile = id;
                    return false;
                }
                if (preferences.temporaryRules)
                    preferences.temporaryRules->remove(id + u'|' + **app);
                preferences.rules[id][**app] = false;
                return true;
            },
            tr("Blocked it. Zoradur applies the rule within a few seconds."),
            [&unknownProfile, done](Result<MCPToolOutput> output) {
                if (unknownProfile)
                    return done(MCPToolError{u"There is no profile “%1”."_s.arg(*unknownProfile)});
                done(std::move(output));
            });
    };
    return tool;
}

} // namespace

QString instructions()
{
    return u"Zoradur is the person's network monitor and firewall. Call get_approval_guide "
           "first. Reads are safe at any time; ask the person before you block anything. Only "
           "the person can allow: an allow you ask for is shown to them in Zoradur."_s;
}

QList<MCPTool> tools(const Environment &environment, QObject *context)
{
    return {
        guideTool(),
        listApprovalsTool(environment),
        blockedTool(environment, context),
        listRulesTool(environment),
        decideTool(environment),
        explainTool(environment),
        goalTool(environment),
        newAppModeTool(environment),
        appRuleTool(environment),
    };
}

} // namespace zoradur::MCPCatalogue
