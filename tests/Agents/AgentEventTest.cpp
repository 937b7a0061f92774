#include "Agents/AgentEvent.h"
#include "Support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Kind = AgentEvent::Kind;

AgentEvent::Hook hook(const char *json)
{
    return AgentEvent::Hook(QJsonDocument::fromJson(json).object());
}

TEST(AgentEventHook, ReadsTheRunStateOfEachAgentsPayload)
{
    const struct
    {
        const char *name;
        const char *payload;
        std::optional<Kind> kind;
        std::optional<QString> message;
        std::optional<QString> session;
    } rows[] = {
        {"a prompt starts work",
         R"j({"hook_event_name":"UserPromptSubmit","session_id":"s1","cwd":"/w","prompt":"hi"})j",
         Kind::working, std::nullopt, u"s1"_s},
        {"a notification without a type waits",
         R"j({"hook_event_name":"Notification","message":"Claude needs your permission"})j",
         Kind::waiting, u"Claude needs your permission"_s, std::nullopt},
        {"a sign-in notification says nothing about the run",
         R"j({"hook_event_name":"Notification","notification_type":"auth_success","message":"ok"})j",
         std::nullopt, u"ok"_s, std::nullopt},
        {"a permission prompt waits",
         R"j({"hook_event_name":"Notification","notification_type":"permission_prompt","message":"m"})j",
         Kind::waiting, u"m"_s, std::nullopt},
        {"a stop with background work still works",
         R"j({"hook_event_name":"Stop","background_tasks":[{"id":1}]})j", Kind::working,
         std::nullopt, std::nullopt},
        {"a stop with none is done", R"j({"hook_event_name":"Stop","background_tasks":[]})j",
         Kind::done, std::nullopt, std::nullopt},
        {"a turn completion by type and thread id",
         R"j({"type":"agent-turn-complete","thread-id":"t-9"})j", Kind::done, std::nullopt,
         u"t-9"_s},
        {"an empty session id counts as absent",
         R"j({"hook_event_name":"SessionStart","session_id":"","thread-id":"t-1"})j", Kind::start,
         std::nullopt, u"t-1"_s},
        {"a rate limit by error code",
         R"j({"hook_event_name":"StopFailure","error":"rate_limit","error_details":"Try again in 3h 20m."})j",
         Kind::waiting, u"Rate-limited for 3h 20m"_s, std::nullopt},
        {"a usage limit with a reset time",
         R"j({"hook_event_name":"Notification","message":"Usage limit reached. Your limit resets at 5pm (Europe/Berlin)"})j",
         Kind::waiting, u"Rate-limited until 5pm (Europe/Berlin)"_s, std::nullopt},
        {"a failure without limit words",
         R"j({"hook_event_name":"StopFailure","error":"server_error","error_details":"Internal error","last_assistant_message":"Working on it"})j",
         Kind::failed, u"Internal error"_s, std::nullopt},
        {"too many requests without a time",
         R"j({"hook_event_name":"StopFailure","error_details":"Too many requests"})j", Kind::waiting,
         u"Rate-limited"_s, std::nullopt},
        {"the assistant's last words tell a limit too",
         R"j({"hook_event_name":"StopFailure","error":"overloaded","last_assistant_message":"Weekly limit hit"})j",
         Kind::waiting, u"Rate-limited"_s, std::nullopt},
        {"an unknown event", R"j({"hook_event_name":"PreToolUse","tool_name":"Bash"})j",
         std::nullopt, std::nullopt, std::nullopt},
        {"no event name at all", R"j({"session_id":"s"})j", std::nullopt, std::nullopt, u"s"_s},
        {"a name that is no text", R"j({"hook_event_name":7,"type":"Stop"})j", Kind::done,
         std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const AgentEvent::Hook read = hook(row.payload);
        EXPECT_EQ(read.kind, row.kind);
        EXPECT_EQ(read.message, row.message);
        EXPECT_EQ(read.session, row.session);
    }
    EXPECT_EQ(hook(R"j({"hook_event_name":"Stop","cwd":"/home/ada/projects/site"})j").cwd,
              u"/home/ada/projects/site"_s);
}

TEST(AgentEventHook, TellsHowLongARateLimitLasts)
{
    const struct
    {
        QString text;
        std::optional<QString> error;
        std::optional<QString> message;
    } rows[] = {
        {u"Rate limit reached, retry in 45s; see docs"_s, std::nullopt, u"Rate-limited for 45s"_s},
        {u"Daily limit hit · resets on Monday"_s, std::nullopt, u"Rate-limited until Monday"_s},
        {u"5-hour limit reached. Try again after 14:00"_s, std::nullopt,
         u"Rate-limited until 14:00"_s},
        {u"Something broke"_s, u"rate_limit"_s, u"Rate-limited"_s},
        {u"Something broke, try again in 5m"_s, std::nullopt, std::nullopt},
        {QString(), std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(AgentEvent::rateLimitText(row.text, row.error), row.message);
    }
}

AgentEvent valid()
{
    return {Kind::working, u"claude"_s, u"s"_s, u"/w"_s, u"m"_s, 42,
            Date::fromSecondsSinceReference(789000000.5)};
}

TEST(AgentEvent, IsValidWithinItsLimits)
{
    EXPECT_TRUE(valid().isValid());
    const struct
    {
        const char *name;
        std::function<void(AgentEvent &)> change;
        bool isValid;
    } rows[] = {
        {"agent of 40", [](AgentEvent &e) { e.agent = QString(40, u'a'); }, true},
        {"agent of 41", [](AgentEvent &e) { e.agent = QString(41, u'a'); }, false},
        {"empty agent", [](AgentEvent &e) { e.agent.clear(); }, false},
        {"message of 200", [](AgentEvent &e) { e.message = QString(200, u'm'); }, true},
        {"message of 201", [](AgentEvent &e) { e.message = QString(201, u'm'); }, false},
        {"empty message", [](AgentEvent &e) { e.message = QString(); }, true},
        {"200 accented letters", [](AgentEvent &e) { e.message = QString(200, u'é'); }, true},
        {"empty session", [](AgentEvent &e) { e.session = QString(); }, false},
        {"session of 129", [](AgentEvent &e) { e.session = QString(129, u's'); }, false},
        {"folder of 1025", [](AgentEvent &e) { e.cwd = QString(1025, u'c'); }, false},
        {"pid 0", [](AgentEvent &e) { e.pid = 0; }, false},
        {"no pid", [](AgentEvent &e) { e.pid.reset(); }, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AgentEvent event = valid();
        row.change(event);
        EXPECT_EQ(event.isValid(), row.isValid);
    }
}

TEST(AgentEvent, TravelsAsOneObjectWithSecondsSince2001)
{
    const AgentEvent event = valid();
    const QJsonObject object = QJsonDocument::fromJson(event.encoded()).object();
    EXPECT_EQ(object.value(u"kind"_s).toString(), u"working"_s);
    EXPECT_EQ(object.value(u"time"_s).toDouble(), 789000000.5);
    EXPECT_FALSE(event.encoded().contains('\n'));
    EXPECT_EQ(AgentEvent::decode(event.encoded()), event);

    AgentEvent bare = valid();
    bare.session.reset();
    bare.pid.reset();
    EXPECT_FALSE(bare.encoded().contains("session")) << "absent fields are left out";

    EXPECT_FALSE(AgentEvent::decode(R"j({"kind":"paused","agent":"a","time":1})j"));
    EXPECT_FALSE(AgentEvent::decode(R"j({"kind":"done","agent":"","time":1})j"));
    EXPECT_FALSE(AgentEvent::decode(R"j({"kind":"done","agent":"a","time":"today"})j"));
    EXPECT_FALSE(AgentEvent::decode(R"j({"kind":"done","agent":"a","time":1,"pid":1.5})j"));
    EXPECT_FALSE(AgentEvent::decode(R"j([])j"));
    EXPECT_TRUE(AgentEvent::decode(R"j({"kind":"done","agent":"a","time":1,"extra":true})j"));
    QByteArray padded = R"({"kind":"done","agent":"a","time":1})";
    padded.append(QByteArray(AgentEvent::maximumBytes - padded.size(), ' '));
    EXPECT_TRUE(AgentEvent::decode(padded));
    EXPECT_FALSE(AgentEvent::decode(QByteArray(padded + ' '))) << "longer than 4096 bytes";
}

} // namespace
} // namespace zoradur
