#include "AgentEvent.h"

#include "Models/JsonCoding.h"
#include "Profiles/UserCharacters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct HookState
{
    QStringView event;
    AgentEvent::Kind kind;
};

// The hook event names of every supported agent and the run state each means.
constexpr HookState hookStates[] = {
    {u"SessionStart", AgentEvent::Kind::start},
    {u"UserPromptSubmit", AgentEvent::Kind::working},
    {u"BeforeAgent", AgentEvent::Kind::working},
    {u"Notification", AgentEvent::Kind::waiting},
    {u"PermissionRequest", AgentEvent::Kind::waiting},
    {u"Stop", AgentEvent::Kind::done},
    {u"AfterAgent", AgentEvent::Kind::done},
    {u"SessionEnd", AgentEvent::Kind::done},
    {u"agent-turn-complete", AgentEvent::Kind::done},
    {u"StopFailure", AgentEvent::Kind::failed},
};

// The notifications that mean the agent waits for the person; any other notification (a
// sign-in that worked, say) says nothing about the run.
constexpr QStringView waitingNotifications[] = {
    u"permission_prompt",
    u"idle_prompt",
    u"elicitation_dialog",
    u"ToolPermission",
};

// A member's text: a string that is not empty. Any other value counts as absent.
std::optional<QString> text(const QJsonObject &json, QStringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> either(std::optional<QString> first, std::optional<QString> second)
{
    return first ? first : second;
}

bool withinLength(const std::optional<QString> &value, qsizetype minimum, qsizetype maximum)
{
    if (!value)
        return true;
    const qsizetype length = UserCharacters::count(*value);
    return length >= minimum && length <= maximum;
}

QRegularExpression pattern(const QString &source, bool caseInsensitive)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(source, options);
}

QString trimmedOfBlanks(QString text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

AgentEvent::Hook::Hook(const QJsonObject &json)
{
    event = either(text(json, u"hook_event_name"), text(json, u"type"));
    std::optional<QString> firstPart;
    std::optional<QString> secondPart;
    std::optional<QString> error;
    if (event) {
        for (const HookState &state : hookStates) {
            if (state.event == *event)
                kind = state.kind;
        }
        if (*event == u"Notification") {
            if (const std::optional<QString> type = text(json, u"notification_type")) {
                if (std::ranges::find(waitingNotifications, QStringView(*type))
                    == std::end(waitingNotifications))
                    kind.reset();
            }
            firstPart = text(json, u"message");
        }
        // An agent that stops its turn while background work still runs is still working.
        if (*event == u"Stop") {
            const QJsonValue tasks = json.value(u"background_tasks");
            if (tasks.isArray() && !tasks.toArray().isEmpty())
                kind = Kind::working;
        }
        if (*event == u"StopFailure") {
            firstPart = either(text(json, u"error_details"), text(json, u"error"));
            secondPart = text(json, u"last_assistant_message");
            error = text(json, u"error");
        }
    }
    session = either(text(json, u"session_id"), text(json, u"thread-id"));
    cwd = text(json, u"cwd");

    QStringList parts;
    if (firstPart)
        parts.append(*firstPart);
    if (secondPart)
        parts.append(*secondPart);
    // The assistant's last words only help tell a limit apart; they are not shown.
    if (const std::optional<QString> limited = rateLimitText(parts.join(u". "_s), error)) {
        kind = Kind::waiting;
        message = limited;
    } else {
        message = firstPart;
    }
}

bool AgentEvent::isValid() const
{
    return !agent.isEmpty() && withinLength(agent, 1, 40) && withinLength(session, 1, 128)
        && withinLength(cwd, 1, 1024) && withinLength(message, 0, 200) && (!pid || *pid > 0);
}

std::optional<AgentEvent> AgentEvent::decode(QByteArrayView bytes)
{
    if (bytes.size() > maximumBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const Result<AgentEvent> event = json::decode<AgentEvent>(document.object());
    if (!event || !event->isValid())
        return std::nullopt;
    return *event;
}

QByteArray AgentEvent::encoded() const
{
    return json::encodeBytes(*this).toOptional().value_or(QByteArray());
}

std::optional<QString> AgentEvent::rateLimitText(const QString &text,
                                                 const std::optional<QString> &error)
{
    static const QRegularExpression limitWords = pattern(
        u"(?i)rate[ -]?limit|usage limit|(?:session|daily|weekly|hourly|\\d+-hour) limit|too many requests"_s,
        false);
    struct Wait
    {
        QRegularExpression expression;
        QString prefix;
    };
    // The first expression with a usable match decides.
    static const Wait waits[] = {
        {pattern(u"\\b(?:try again|retry|resets?) in\\s+([^.;\\n\u2219\u00b7]{1,40})"_s, true),
         u"Rate-limited for "_s},
        {pattern(u"\\bresets?\\s+(?:at\\s+|on\\s+)?([^.;\\n\u2219\u00b7]{1,60})"_s, true),
         u"Rate-limited until "_s},
        {pattern(u"\\btry again (?:at|after)\\s+([^.;\\n\u2219\u00b7]{1,60})"_s, true),
         u"Rate-limited until "_s},
    };
    if (error != u"rate_limit"_s && !limitWords.match(text).hasMatch())
        return std::nullopt;
    for (const Wait &wait : waits) {
        if (!wait.expression.isValid())
            continue;
        const QRegularExpressionMatch match = wait.expression.match(text);
        if (!match.hasMatch() || !match.hasCaptured(1))
            continue;
        const QString captured = trimmedOfBlanks(match.captured(1));
        if (captured.isEmpty())
            continue;
        return wait.prefix + captured;
    }
    return u"Rate-limited"_s;
}

} // namespace zoradur
